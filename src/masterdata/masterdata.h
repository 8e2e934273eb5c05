#pragma once

// Registers what master data adds to the program: its lists (screens, export, garagectl export).
namespace MasterData {
void registerAll();
}

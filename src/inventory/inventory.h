#pragma once

// Registers what the inventory area adds to the program: its integrity checks.
namespace Inventory {
void registerAll();
}

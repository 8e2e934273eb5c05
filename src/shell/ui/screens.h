#pragma once

// Registers the screens of every room.
namespace Screens {
void registerAll();
}

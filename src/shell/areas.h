#pragma once

// Registers what every area adds to the shared registries (lists, integrity checks, saved
// queries). Screens are registered by Screens::registerAll on top of this. Safe to call again.
namespace Areas {
void registerAll();
}

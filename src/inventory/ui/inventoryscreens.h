#pragma once

// Registers the inventory area's screens.
namespace InventoryScreens {
void registerAll();
}

/*
 * Declares the single call that registers the master-data screens.
 */
#pragma once

namespace MasterDataScreens {
void registerAll();
}

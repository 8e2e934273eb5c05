/*
 * Declares the single entry point that registers the purchasing screens.
 */
#pragma once

namespace PurchasingScreens {
void registerAll();
}

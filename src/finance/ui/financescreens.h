/*
 * Declares the entry point that registers the finance screens.
 */
#pragma once

namespace FinanceScreens {
void registerAll();
}

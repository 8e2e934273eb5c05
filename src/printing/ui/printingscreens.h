/*
 * Declares the hook that registers the printing screens.
 */
#pragma once

namespace PrintingScreens {
void registerAll();
}

/*
 * Declares the hook that registers the administration screens.
 */
#pragma once

namespace AdminScreens {
void registerAll();
}

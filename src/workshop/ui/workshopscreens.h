/*
 * Declares the entry point that registers the workshop screens by name.
 */
#pragma once

namespace WorkshopScreens {
void registerAll();
}

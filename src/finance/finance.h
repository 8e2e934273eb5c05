#pragma once

// Registers what the finance area adds to the program: its integrity checks.
namespace Finance {
void registerAll();
}

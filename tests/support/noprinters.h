#pragma once

class PrintSink;

// The print system of the GUI tests: it has no printer, so that no test reaches a real one
// whatever the machine has. Installed before any test runs; a test that replaces the sink
// puts this one back.
PrintSink &noPrinters();

#pragma once

// The sales area's screens by class name (sales, returns, quotations and the queries).
namespace SalesScreens {
void registerAll();
}

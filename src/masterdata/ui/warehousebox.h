#pragma once

class QComboBox;

// The warehouse boxes of the screens: an empty first item (code 0: none chosen), then every
// warehouse by name with its code as the item's data.
QComboBox *warehouseBox(const char *name = "cbck");
// Fills `box` so again; the chosen warehouse stays chosen while it is still there. A database
// error leaves only the empty item.
void fillWarehouses(QComboBox *box);

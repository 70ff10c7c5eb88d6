// Reopening a registered prescription in the composer.
#include "register/archivio.h"

extern "C" void on_treeview6_row_activated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer) {}

// Owner of one GObject reference, so that every early return releases it:
// Oggetto<GtkListStore> store(gtk_list_store_new(...)).
#pragma once

#include <glib-object.h>

#include <memory>

struct RilasciaOggetto {
    void operator()(gpointer o) const { g_object_unref(o); }
};

template <class T>
using Oggetto = std::unique_ptr<T, RilasciaOggetto>;

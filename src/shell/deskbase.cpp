/*
 * Builds the main window and routes every way of opening a part of the program through it. The
 * launcher's icon rows and the menu entries both call apri_voce with an index into the voci table,
 * so the icon row order, the testo_icone labels, the image files and the menu indices must all
 * follow that table's order. The window keeps one clock tick per window, stopped when the window
 * is destroyed, which also clears the shared deskbase pointer. Quitting goes through
 * esci_se_confermato, which asks first only when the composer holds an unsaved prescription.
 * collega_guscio hands the main-window opener and the protection refresh to the shell services;
 * the start calls it before avvia_velarion.
 */
#include "shell/deskbase.h"

#include <glib/gi18n.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "shell/info.h"
#include "shell/ripristino.h"
#include "app/cancella.h"
#include "app/messaggio.h"
#include "app/servizi_guscio.h"
#include "app/supporto.h"
#include "app/widget.h"
#include "platform/core/oggetto_raii.h"
#include "versione.h"
#include "composer/base.h"
#include "composer/prescrizione.h"
#include "output/coordinate.h"
#include "output/print_model.h"
#include "protect/Protezione.h"
#include "protect/accesso.h"
#include "protect/core/verifica_archivi.h"
#include "register/archivio.h"
#include "registry/MateriePrime.h"
#include "registry/anagrafica.h"
#include "registry/pazienti.h"
#include "registry/seleziona_medico.h"


GtkWidget* deskbase = nullptr;
GtkWidget* iconview = nullptr;
GtkListStore* icon_list = nullptr;
const char* testo_icone[10] = {
    N_("Nuova prescrizione"), N_("Registro prescrizioni"), N_("Materie prime"),
    N_("Anagrafica pazienti"), N_("Anagrafica medici"), N_("Convertitore"),
    N_("Stampe"), N_("Impostazioni"), N_("About"), nullptr,
};
char release[10] = VELARION_VERSIONE;
GtkWidget* label_release = nullptr;
GtkWidget* eventime = nullptr;
GtkWidget* event_menu = nullptr;
GtkWidget* eventbox3 = nullptr;
GtkWidget* Info = nullptr;

namespace {

// What each launcher entry opens; an entry whose window is not part of the
// program yet has no opener and opens nothing.
using Apritore = void (*)(Origine);

// One row of the launcher: whether its window counts as open, what to say when it is, and how to
// open it.
struct VoceLancio {
    int* aperta;                   // open flag, or null when there is none
    const char* gia_aperta;        // message of the launcher when already open
    const char* gia_aperta_menu;   // message of the menu entry when already open
    bool apritore_imposta_flag;    // the opener sets the flag itself
    GtkWidget** unica;             // a window raised, without message, when it exists
    Apritore apri;
};

// Indexed by launcher row and by the menu handlers below: the order here fixes which icon and
// which menu entry opens what.
const VoceLancio voci[9] = {
    // The composer sets its own flag (in its session); the launcher only reads it.
    {&sessione_prescrizione_scrivibile().PRESCRIZIONE_OPEN, N_("Prescrizione è iconizzato"), N_("Prescrizione è iconizzato"), true, nullptr, [](Origine) { prescrizione(); }},
    {&REGISTRO_OPEN, N_("Registro prescrizioni è già aperto"), N_("Registro prescrizioni è già aperto"), false, nullptr, apri_archivio},
    {&SOSTANZE_OPEN, N_("Archivio materie prime già aperto"), N_("Archivio sostanze già aperto"), false, nullptr, apri_materie_prime},
    {&PAZIENTI_OPEN, N_("Anagrafica pazienti è già aperta"), N_("Anagrafica pazienti è già aperto"), false, nullptr, apri_pazienti},
    {&MEDICI_OPEN, N_("Anagrafica medici già aperta"), N_("Anagrafica medici è già aperto"), false, nullptr, apri_anagrafica},
    {nullptr, nullptr, nullptr, false, nullptr, [](Origine) { apri_convertitore(); }},
    {nullptr, nullptr, nullptr, false, nullptr, [](Origine) { apri_print_model(); }},
    {nullptr, nullptr, nullptr, false, nullptr, [](Origine) { apri_coordinate(); }},
    {nullptr, nullptr, nullptr, false, &Info, [](Origine) { apri_info(); }},
};

// Checks run in order: an open flag shows the message of whichever origin asked, then a single
// window already built is raised, and only then is the opener called.
void apri_voce(int indice, Origine origine) {
    const VoceLancio& voce = voci[indice];
    if (voce.aperta && *voce.aperta) {
        // The texts are marked with N_ only, so they are translated here; entry 2, for example,
        // says "Archivio materie prime già aperto" from the launcher but "Archivio sostanze già
        // aperto" from the menu.
        messaggio(_(origine == Origine::launcher ? voce.gia_aperta : voce.gia_aperta_menu));
        return;
    }
    if (voce.unica && *voce.unica) {
        gtk_window_present(GTK_WINDOW(*voce.unica));
        return;
    }
    if (!voce.apri) return;
    // The flag is raised before the opener runs; the composer's opener raises it itself inside its
    // session.
    if (voce.aperta && !voce.apritore_imposta_flag) *voce.aperta = 1;
    voce.apri(origine);
}

}  // namespace

GtkWidget* create_deskbase() { return costruisci_finestra("deskbase.ui", "deskbase"); }

// The real timer and wall clock by default; the header lets tests swap both.
SorgentiOrologio sorgenti_orologio = {g_timeout_add, [] { return std::time(nullptr); }};

namespace {
void ferma_orologio(GtkWidget* finestra, gpointer tick) {
    // A tick id of zero means no source was created, so there is nothing to remove.
    if (GPOINTER_TO_UINT(tick)) g_source_remove(GPOINTER_TO_UINT(tick));
    // The main window is gone: nothing may reach it through the shared pointer.
    if (deskbase == finestra) deskbase = nullptr;
}
}  // namespace

// Runs once a second and returns TRUE so that the timeout keeps repeating for as long as the
// window lives.
gboolean setTime(gpointer window) {
    GtkWidget* finestra = static_cast<GtkWidget*>(window);
    char ora[64] = "";
    const std::time_t adesso = sorgenti_orologio.adesso();
    std::tm locale{};
    localtime_r(&adesso, &locale);
    // "%X" gives the time in the locale's own form; 64 bytes leave room for any such form.
    std::strftime(ora, sizeof ora, "%X", &locale);
    g_autofree gchar* testo = g_strdup_printf("Ora: %s", ora);
    GtkWidget* evento = lookup_widget(finestra, "eventime");
    setcolor(198, 209, 245, evento, "bg_normal");
    set_label(finestra, "orologio", testo);
    return TRUE;
}

void make_icon_view(GtkWidget* container, const char* child) {
    iconview = lookup_widget(container, child);
    // The view holds the model; icon_list only points at it.
    const Oggetto<GtkListStore> modello(gtk_list_store_new(2, G_TYPE_STRING, GDK_TYPE_PIXBUF));
    // Oggetto drops its reference when this function returns, so the list lives only as long as
    // the view holds it.
    icon_list = modello.get();
    GtkIconView* vista = GTK_ICON_VIEW(iconview);
    gtk_icon_view_set_model(vista, GTK_TREE_MODEL(icon_list));
    gtk_icon_view_set_pixbuf_column(vista, 1);
    gtk_icon_view_set_text_column(vista, 0);
    // The text column holds Pango markup (see load_menu_icons), so it is also the markup column
    // and the span is rendered, not shown.
    gtk_icon_view_set_markup_column(vista, 0);
    gtk_icon_view_set_item_orientation(vista, GTK_ORIENTATION_VERTICAL);
    gtk_icon_view_set_spacing(vista, 20);
    gtk_icon_view_set_item_width(vista, 150);
}

void load_menu_icons() {
    // Cleared first, so calling this again replaces the nine rows instead of adding nine more.
    gtk_list_store_clear(icon_list);
    // Row i must stay row i of voci: the activation handler uses the row's index as the entry.
    for (int i = 0; i < 9; ++i) {
        const std::string file = "../img/menu/" + std::to_string(i) + ".png";
        // A missing image gives a null picture, yet the row is still added, so the indices do not
        // shift.
        const Oggetto<GdkPixbuf> icona(gdk_pixbuf_new_from_file(file.c_str(), nullptr));
        // The label is escaped into the markup, so a translation holding "<" or "&" cannot break
        // it.
        g_autofree gchar* etichetta = g_markup_printf_escaped("<span font_desc=\"Sans Bold 8\">%s</span>", _(testo_icone[i]));
        GtkTreeIter riga;
        gtk_list_store_append(icon_list, &riga);
        gtk_list_store_set(icon_list, &riga, 0, etichetta, 1, icona.get(), -1);
    }
}

// At most one main window: a second call only raises it.
void apri_deskbase_principale() {
    if (deskbase) {
        gtk_window_present(GTK_WINDOW(deskbase));
        return;
    }
    deskbase = create_deskbase();
    label_release = lookup_widget(deskbase, "label_release");
    eventime = lookup_widget(deskbase, "eventime");
    event_menu = lookup_widget(deskbase, "event_menu");
    eventbox3 = lookup_widget(deskbase, "eventbox3");
    gtk_label_set_text(GTK_LABEL(label_release), release);
    colora(deskbase, "event_base", 255, 255, 255);
    colora(deskbase, "event_menu", 250, 255, 255);
    colora(deskbase, "event_rel", 255, 255, 255);
    colora(deskbase, "event_licenza1", 210, 220, 230);
    colora(deskbase, "eventbox3", 118, 198, 214);
    make_icon_view(deskbase, "iconview1");
    load_menu_icons();
    mostra_stato_copia_sicurezza(deskbase);
    gtk_widget_show(deskbase);
    // Maximized after being shown, once the window exists on screen.
    gtk_window_maximize(GTK_WINDOW(deskbase));
    // The clock's tick goes with its window: ticking on a window that is
    // gone would read freed memory.
    const guint tick = sorgenti_orologio.timer(1000, setTime, deskbase);
    g_signal_connect(deskbase, "destroy", G_CALLBACK(ferma_orologio), GUINT_TO_POINTER(tick));
}

namespace {

// The quit question while it is open; gtk_widget_destroyed resets it to null, so the next quit
// asks again.
GtkWidget* domanda_uscita = nullptr;

void annulla_uscita(GtkButton*, gpointer) {
    if (domanda_uscita) gtk_widget_destroy(domanda_uscita);
}

// A normal quit is not a failure: the process ends with status 0.
void conferma_uscita(GtkButton*, gpointer) { std::exit(0); }

}  // namespace

void esci_se_confermato() {
    // With nothing unsaved the program ends at once, with no question.
    if (!composizione_non_salvata()) std::exit(0);
    // A composed prescription that was never saved would be lost: ask first.
    if (domanda_uscita) {
        gtk_window_present(GTK_WINDOW(domanda_uscita));
        return;
    }
    domanda_uscita = crea_finestra_cancella({"uscita_non_salvata", 480, "annulla_uscita", "conferma_uscita",
                                             annulla_uscita, conferma_uscita,
                                             N_("<b>La prescrizione non è stata salvata: uscire comunque?</b>")});
    g_signal_connect(domanda_uscita, "destroy", G_CALLBACK(gtk_widget_destroyed), &domanda_uscita);
    gtk_window_set_title(GTK_WINDOW(domanda_uscita), _("Esci"));
    gtk_widget_show(domanda_uscita);
}

extern "C" {

void on_iconview1_item_activated(GtkIconView* vista, GtkTreePath* path, gpointer) {
    GtkTreeModel* modello = gtk_icon_view_get_model(vista);
    GtkTreeIter riga;
    if (!modello || !path || !gtk_tree_model_get_iter(modello, &riga, path)) return;
    const int indice = gtk_tree_path_get_indices(path)[0];
    // Rows beyond the nine entries of voci are ignored.
    if (indice < 0 || indice > 8) return;
    apri_voce(indice, Origine::launcher);
}

gboolean on_deskbase_delete_event(GtkWidget*, GdkEvent*, gpointer) {
    esci_se_confermato();
    // Returning TRUE stops the default destroy; the window goes away only through std::exit.
    return TRUE;  // the window stays until the program ends
}

void on_esci2_activate(GtkMenuItem*, gpointer) { esci_se_confermato(); }

void on_nuova_prescrizione_menu_activate(GtkMenuItem*, gpointer) { apri_voce(0, Origine::menu); }
void on_archivio_prescrizioni1_activate(GtkMenuItem*, gpointer) { apri_voce(1, Origine::menu); }
void on_sostanze_activate(GtkMenuItem*, gpointer) { apri_voce(2, Origine::menu); }
void on_pazienti_activate(GtkMenuItem*, gpointer) { apri_voce(3, Origine::menu); }
void on_anagrafica_medici1_activate(GtkMenuItem*, gpointer) { apri_voce(4, Origine::menu); }
// Index 5 (the converter) and index 8 (About) have no menu entry here; they open only from the
// launcher.
void on_modelli_proscrizione1_activate(GtkMenuItem*, gpointer) { apri_voce(6, Origine::menu); }
void on_posizione_timbro_activate(GtkMenuItem*, gpointer) { apri_voce(7, Origine::menu); }
void on_seleziona_medico_predefinito1_activate(GtkMenuItem*, gpointer) { apri_seleziona_medico(); }
void on_sicurezza_activate(GtkMenuItem*, gpointer) { apri_protezione(); }
void on_aggiorna_formato_registro1_activate(GtkMenuItem*, gpointer) { apri_converti(); }
void on_ripristina_copia_activate(GtkMenuItem*, gpointer) { apri_ripristino(); }

}  // extern "C"

void aggiorna_icona_protezione() {
    if (!deskbase) return;
    // The picture is found by its name stored as object data on the window, as lookup_widget finds
    // widgets.
    auto* immagine = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(deskbase), "image_protect"));
    if (!immagine) return;
    gtk_image_set_from_file(GTK_IMAGE(immagine),
                            Protezione_dati_attiva ? "../img/protected.png" : "../img/unprotected.png");
    // The archive status is shown again too, since a change of protection may change what it
    // reports.
    mostra_stato_archivi();
}

void mostra_stato_archivi() {
    GtkWidget* etichetta = deskbase ? lookup_widget(deskbase, "label_stato_archivi") : nullptr;
    if (!etichetta) return;
    const std::string stato = testo_stato_archivi();
    g_autofree gchar* testo = g_markup_printf_escaped("<span foreground=\"#a00000\">%s</span>", stato.c_str());
    // An empty status leaves the label blank and removes its tooltip, rather than leaving an empty
    // red span.
    gtk_label_set_markup(GTK_LABEL(etichetta), stato.empty() ? "" : testo);
    gtk_widget_set_tooltip_text(etichetta, stato.empty() ? nullptr : stato.c_str());
    mostra_se_scritta(deskbase, etichetta);
}

void collega_guscio() {
    servizi_guscio().apri_principale = apri_deskbase_principale;
    servizi_guscio().protezione_cambiata = aggiorna_icona_protezione;
}

// The list views on real tree views: what each row shows, which record it
// leads back to, the shared row picture, the first row selected at once, the
// searches and their result arrays, checked against archives written in a
// temporary working folder.
#include <glib/gstdio.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/liste.h"
#include "archive/core/archivi.h"
#include "archive/core/record.h"
#include "protect/core/vlr_crypto.h"
#include "register/archivio.h"
#include "register/core/registro.h"
#include "register/lista_registro.h"
#include "support/gui/prova_gui.h"

namespace {

struct Riga {
    std::string testo;
    int posizione;
    GdkPixbuf* immagine;
};

std::vector<Riga> righe_di(GtkListStore* store) {
    std::vector<Riga> righe;
    GtkTreeModel* modello = GTK_TREE_MODEL(store);
    GtkTreeIter i;
    for (bool ok = gtk_tree_model_get_iter_first(modello, &i); ok; ok = gtk_tree_model_iter_next(modello, &i)) {
        gchar* testo = nullptr;
        GdkPixbuf* immagine = nullptr;
        gtk_tree_model_get(modello, &i, COLONNA_TESTO, &testo, COLONNA_PIXBUF, &immagine, -1);
        righe.push_back({testo ? testo : "", posizione_riga(modello, &i), immagine});
        g_free(testo);
        if (immagine) g_object_unref(immagine);  // the store keeps its reference
    }
    return righe;
}

std::vector<std::string> testi_di(GtkListStore* store) {
    std::vector<std::string> testi;
    for (const Riga& r : righe_di(store)) testi.push_back(r.testo);
    return testi;
}

std::vector<int> posizioni_di(GtkListStore* store) {
    std::vector<int> posizioni;
    for (const Riga& r : righe_di(store)) posizioni.push_back(r.posizione);
    return posizioni;
}

std::vector<std::string> voci(char** array) {
    std::vector<std::string> v;
    for (int i = 0; i < MAX_RISULTATI && array[i]; ++i) v.emplace_back(array[i]);
    return v;
}

std::string campo60(const std::string& testo) {
    std::string c = testo.substr(0, 60);
    c.resize(60, '\0');
    return c;
}

// Records of `n_campi` fields, the given leading texts, the rest filled.
std::string archivio(const std::vector<std::vector<std::string>>& record, int n_campi) {
    std::string byte;
    for (const auto& r : record)
        for (int i = 0; i < n_campi; ++i) byte += campo60(i < static_cast<int>(r.size()) ? r[i] : "altro " + std::to_string(i));
    return byte;
}

std::string pazienti(const std::vector<std::string>& nomi) {
    std::vector<std::vector<std::string>> r;
    for (const std::string& n : nomi) r.push_back({n});
    return archivio(r, 10);
}

// A register record of `dimensione` bytes (1020, or 780 for the legacy layout).
// Records of `dimensione` bytes (1020 or 780) with the patient's name and
// every other field filled, as a save fills them: the layout is told by
// the content.
std::string registro(const std::vector<std::string>& nomi, int dimensione) {
    std::string byte;
    for (const std::string& n : nomi) {
        std::string r = campo60(n) + campo60("ASP") + campo60("Via Roma");
        std::string sostanza = campo60("Bedrocan");
        sostanza.resize(dimensione == 1020 ? 300 : 60, '\0');
        r += sostanza;
        while (r.size() < static_cast<std::size_t>(dimensione)) r += campo60("Nessuno");
        byte += r;
    }
    return byte;
}

// A shown window with a scrolled tree view, and a record of every
// "cursor-changed" with the record the selected row leads to.
class Liste : public ProvaGui {
protected:
    void SetUp() override {
        ProvaGui::SetUp();
        vista = nuova_vista();
    }
    void TearDown() override {
        for (GtkWidget* f : finestre) gtk_widget_destroy(f);
        ProvaGui::TearDown();
    }
    GtkWidget* nuova_vista() {
        GtkWidget* finestra = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(finestra), 300, 300);
        GtkWidget* scorrimento = gtk_scrolled_window_new(nullptr, nullptr);
        GtkWidget* v = gtk_tree_view_new();
        gtk_container_add(GTK_CONTAINER(scorrimento), v);
        gtk_container_add(GTK_CONTAINER(finestra), scorrimento);
        gtk_widget_show_all(finestra);
        finestre.push_back(finestra);
        g_signal_connect(v, "cursor-changed", G_CALLBACK(+[](GtkTreeView* t, gpointer dati) {
                             static_cast<std::vector<int>*>(dati)->push_back(posizione_selezionata(GTK_WIDGET(t)));
                         }),
                         &mostrati);
        return v;
    }

    GtkWidget* vista = nullptr;
    std::vector<GtkWidget*> finestre;
    std::vector<int> mostrati;  // record shown by the owner at each cursor change
};

TEST_F(Liste, UnMedicoEUnaRigaNomeCognome) {
    scrivi_file("anagrafica.bin",
                archivio({{"Mario", "Rossi"}, {"Nicolò", "Bianchi"}, {"Ugo\x01", "Neri"}, {"Anna", "Verdi"}}, 12) +
                    "parziale");
    lista_medici = make_view_all(vista, "frm.png", "Medico", lista_medici);
    load_list12(vista, "anagrafica.bin", lista_medici);
    // The first name with a control byte fails the name rule: no row, but the
    // record still counts; the accented one is a name like any other.
    EXPECT_EQ(testi_di(lista_medici), (std::vector<std::string>{"Mario Rossi", "Nicolò Bianchi", "Anna Verdi"}));
    EXPECT_EQ(posizioni_di(lista_medici), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(mostrati, (std::vector<int>{0}));
    // Column titles and the fixed-size columns of a fixed-height view.
    GtkTreeView* t = GTK_TREE_VIEW(vista);
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(t, 1)), "Medico");
    EXPECT_EQ(gtk_tree_view_column_get_fixed_width(gtk_tree_view_get_column(t, 0)), 36);
    EXPECT_TRUE(gtk_tree_view_get_fixed_height_mode(t));
    EXPECT_TRUE(gtk_tree_view_get_headers_visible(t));
    EXPECT_EQ(gtk_tree_view_get_model(t), GTK_TREE_MODEL(lista_medici));
}

TEST_F(Liste, UnNomeNonValidoNonSiElencaMaSiTrovaERiportaAlSuoRecord) {
    // "NICCOLÒ" written in Latin-1 by some other program: not UTF-8.
    scrivi_file("pazienti.bin", pazienti({"ANNA BIANCHI", "LUCA NERI", "NICCOL\xD2 ROSSI", "PIA VERDI", "ZENO ROSSI"}));
    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    EXPECT_EQ(testi_di(lista_pazienti), (std::vector<std::string>{"ANNA BIANCHI", "LUCA NERI", "PIA VERDI", "ZENO ROSSI"}));
    EXPECT_EQ(posizioni_di(lista_pazienti), (std::vector<int>{0, 1, 3, 4}));

    mostrati.clear();
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "niccol", lista_pazienti), 1);
    EXPECT_EQ(testi_di(lista_pazienti), (std::vector<std::string>{"NICCOL\xEF\xBF\xBD ROSSI"}));
    EXPECT_EQ(mostrati, (std::vector<int>{2}));
    EXPECT_EQ(voci(NOMI_INDEX), (std::vector<std::string>{"2"}));

    mostrati.clear();
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "rossi", lista_pazienti), 1);
    EXPECT_EQ(posizioni_di(lista_pazienti), (std::vector<int>{2, 4}));
    EXPECT_EQ(voci(NOMI_INDEX), (std::vector<std::string>{"2", "4"}));
    EXPECT_EQ(mostrati, (std::vector<int>{2}));
    // Choosing the second result leads to the fifth record.
    GtkTreePath* seconda = gtk_tree_path_new_from_string("1");
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(vista), seconda, nullptr, FALSE);
    gtk_tree_path_free(seconda);
    EXPECT_EQ(mostrati.back(), 4);
}

TEST_F(Liste, RicercheVuoteESenzaRisultati) {
    scrivi_file("pazienti.bin", pazienti({"ANNA BIANCHI", "LUCA NERI"}));
    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    ASSERT_EQ(load_list_search(vista, "pazienti.bin", "neri", lista_pazienti), 1);
    const auto prima = testi_di(lista_pazienti);

    // An empty text changes nothing: rows and results stay.
    mostrati.clear();
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "", lista_pazienti), 0);
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", nullptr, lista_pazienti), 0);
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "neri", nullptr), 0);
    EXPECT_EQ(testi_di(lista_pazienti), prima);
    EXPECT_EQ(voci(NOMI_INDEX), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(mostrati.empty());

    // A text that matches nothing leaves an empty list.
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "xyz", lista_pazienti), 0);
    EXPECT_TRUE(testi_di(lista_pazienti).empty());
    EXPECT_TRUE(voci(NOMI_INDEX).empty());
    // A missing archive: an empty list and no message.
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    EXPECT_EQ(load_list_search(vista, "manca.bin", "a", lista_pazienti), 0);
    EXPECT_TRUE(testi_di(lista_pazienti).empty());
    EXPECT_TRUE(messaggi_aperti().empty());
}

TEST_F(Liste, LaFigurinaDelleRigheEQuellaDellUltimaVistaCostruita) {
    scrivi_file("pazienti.bin", pazienti({"ANNA BIANCHI", "LUCA NERI"}));
    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    EXPECT_STREQ(pixmap_file, "../img/mini/user.png");
    ASSERT_NE(pixbuf, nullptr);
    GdkPixbuf* utenti = pixbuf;
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    EXPECT_EQ(righe_di(lista_pazienti)[0].immagine, utenti);

    // The substance archive is opened: its view loads its own picture...
    lista_sostanze = make_view_all(nuova_vista(), "cn.png", "Sostanze", lista_sostanze);
    EXPECT_STREQ(pixmap_file, "../img/mini/cn.png");
    // ...and a reload of the patients shows it in the patient rows.
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    for (const Riga& r : righe_di(lista_pazienti)) EXPECT_EQ(r.immagine, pixbuf);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_width(righe_di(lista_pazienti)[1].immagine));

    // No name means the default picture; a missing picture leaves rows without one.
    make_view_all(nuova_vista(), "", "Vuoto", nullptr);
    EXPECT_STREQ(pixmap_file, "../img/mini/asl.png");
    EXPECT_NE(pixbuf, nullptr);
    make_view_all(nuova_vista(), "manca.png", "Manca", nullptr);
    EXPECT_EQ(pixbuf, nullptr);
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    EXPECT_EQ(testi_di(lista_pazienti).size(), 2u);
    EXPECT_EQ(righe_di(lista_pazienti)[0].immagine, nullptr);
}

TEST_F(Liste, RicaricareSopraUnaListaPiuLungaOPiuCortaRiscriveTutteLeRighe) {
    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    struct Caso {
        std::vector<std::string> nomi;
        std::vector<int> posizioni;
    };
    const Caso casi[] = {
        {{"A", "B", "C", "D", "E"}, {0, 1, 2, 3, 4}},
        {{"F", "\xE8", "G"}, {0, 2}},
        {{"H", "I", "J", "K", "L", "M", "N"}, {0, 1, 2, 3, 4, 5, 6}},
        {{}, {}},
    };
    for (const Caso& caso : casi) {
        scrivi_file("pazienti.bin", pazienti(caso.nomi));
        mostrati.clear();
        load_list_all(vista, "pazienti.bin", lista_pazienti);
        EXPECT_EQ(posizioni_di(lista_pazienti), caso.posizioni);
        if (caso.posizioni.empty()) {
            EXPECT_TRUE(mostrati.empty());
        } else {
            EXPECT_EQ(mostrati, (std::vector<int>{0}));
            EXPECT_EQ(righe_di(lista_pazienti)[0].testo, caso.nomi[0]);
        }
    }
}

TEST_F(Liste, OltreDiecimilaRisultatiOgniRigaPortaAlSuoRecord) {
    std::vector<std::string> nomi;
    for (int i = 0; i < MAX_RISULTATI + 5; ++i) nomi.push_back("ROSSI " + std::to_string(i));
    scrivi_file("pazienti.bin", pazienti(nomi));
    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "rossi", lista_pazienti), 1);
    const auto posizioni = posizioni_di(lista_pazienti);
    ASSERT_EQ(posizioni.size(), nomi.size());
    for (std::size_t i = 0; i < posizioni.size(); ++i) ASSERT_EQ(posizioni[i], static_cast<int>(i));
    ASSERT_NE(NOMI_INDEX[MAX_RISULTATI - 1], nullptr);
    EXPECT_STREQ(NOMI_INDEX[MAX_RISULTATI - 1], "9999");
    // The last rows have no entry in the array but still lead to their record.
    GtkTreePath* ultima = gtk_tree_path_new_from_indices(MAX_RISULTATI + 4, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(vista), ultima, nullptr, FALSE);
    gtk_tree_path_free(ultima);
    EXPECT_EQ(mostrati.back(), MAX_RISULTATI + 4);
}

TEST_F(Liste, RegistroNuovoEVecchioFormatoERicerca) {
    const StatoArchivio& registro_vista = stato_archivio();
    make_arc_view(vista, "user.png", "Pazienti");
    GtkListStore* store = registro_vista.arc_list;
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(gtk_tree_view_column_get_fixed_width(gtk_tree_view_get_column(GTK_TREE_VIEW(vista), 0)), 28);
    // A second build keeps the view as it is but takes the new picture.
    make_arc_view(vista, "cn.png", "Altro");
    EXPECT_EQ(registro_vista.arc_list, store);
    EXPECT_STREQ(pixmap_file, "../img/mini/cn.png");
    EXPECT_STREQ(gtk_tree_view_column_get_title(gtk_tree_view_get_column(GTK_TREE_VIEW(vista), 1)), "Pazienti");

    for (int dimensione : {REGISTRO_RECORD_ESTESO, REGISTRO_RECORD_LEGACY}) {
        SCOPED_TRACE(dimensione);
        // No name rule on the register: accented and broken names are listed too.
        const std::string rotto = std::string("CAT") + static_cast<char>(0xC3);
        scrivi_file("registro.bin", registro({"ANNA", "NICCOLÒ", rotto, "ANNA BIS"}, dimensione));
        mostrati.clear();
        load_list_reg(vista, "registro.bin");
        const auto righe = righe_di(registro_vista.arc_list);
        ASSERT_EQ(righe.size(), 4u);
        EXPECT_EQ(righe[1].testo, "NICCOLÒ");
        EXPECT_TRUE(g_utf8_validate(righe[2].testo.c_str(), -1, nullptr));
        EXPECT_EQ(righe[2].testo.substr(0, 3), "CAT");
        EXPECT_EQ(mostrati, (std::vector<int>{0}));

        EXPECT_EQ(load_arc_search(vista, "registro.bin", "anna"), 1);
        EXPECT_EQ(posizioni_di(registro_vista.arc_list), (std::vector<int>{0, 3}));
        EXPECT_EQ(voci(NOMI_INDEX), (std::vector<std::string>{"0", "3"}));
        // An accented name is found by its plain letters.
        EXPECT_EQ(load_arc_search(vista, "registro.bin", "niccol"), 1);
        EXPECT_EQ(posizioni_di(registro_vista.arc_list), (std::vector<int>{1}));
        EXPECT_EQ(load_arc_search(vista, "registro.bin", ""), 0);
        EXPECT_EQ(posizioni_di(registro_vista.arc_list), (std::vector<int>{1}));
    }
}

TEST_F(Liste, SostanzeElencoERicerca) {
    lista_sostanze = make_view_all(vista, "cn.png", "Sostanze", lista_sostanze);
    GtkWidget* vista2 = nuova_vista();
    make_view2(vista2, "cn.png", "Sostanze");
    ASSERT_NE(lista2, nullptr);
    EXPECT_EQ(gtk_tree_view_get_model(GTK_TREE_VIEW(vista2)), GTK_TREE_MODEL(lista2));

    // Shorter than one record: nothing at all.
    scrivi_file("sostanze.bin", std::string(100, 'a'));
    load_sostanze(vista, lista_sostanze);
    EXPECT_TRUE(testi_di(lista_sostanze).empty());

    scrivi_file("sostanze.bin", archivio({{"Bedrocan", "0"}, {"Olio di oliva", "1"}, {"Bediol", "0"}}, 2));
    load_sostanze(vista, lista_sostanze);
    EXPECT_EQ(testi_di(lista_sostanze), (std::vector<std::string>{"Bedrocan", "Olio di oliva", "Bediol"}));
    load_sostanze2(vista2);
    EXPECT_EQ(posizioni_di(lista2), (std::vector<int>{0, 1, 2}));

    EXPECT_EQ(load_list2_search(vista2, "sostanze.bin", "BED"), 1);
    EXPECT_EQ(testi_di(lista2), (std::vector<std::string>{"Bedrocan", "Bediol"}));
    EXPECT_EQ(voci(INDEX_FOUND), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(voci(ELM_FOUND), (std::vector<std::string>{"Bedrocan", "Bediol"}));
    EXPECT_EQ(load_list2_search(vista2, "sostanze.bin", "olio"), 1);
    EXPECT_EQ(voci(INDEX_FOUND), (std::vector<std::string>{"1"}));
    EXPECT_EQ(voci(ELM_FOUND), (std::vector<std::string>{"Olio di oliva"}));
    EXPECT_EQ(load_list2_search(vista2, "sostanze.bin", "nulla"), 0);
    EXPECT_TRUE(testi_di(lista2).empty());
}

TEST_F(Liste, ArchivioProtettoSiElencaInChiaro) {
    vlr_crypto_set_enabled(1);
    vlr_crypto_set_password("segreta");
    FILE* f = vlr_crypto_fopen("pazienti.bin", "wb");
    ASSERT_NE(f, nullptr);
    const std::string byte = pazienti({"ANNA BIANCHI", "LUCA NERI"});
    ASSERT_EQ(vlr_crypto_fwrite(byte.data(), 1, byte.size(), f), byte.size());
    vlr_crypto_fclose(f);
    ASSERT_EQ(leggi_file("pazienti.bin").find("ANNA"), std::string::npos);

    lista_pazienti = make_view_all(vista, "user.png", "Paziente", lista_pazienti);
    load_list_all(vista, "pazienti.bin", lista_pazienti);
    EXPECT_EQ(testi_di(lista_pazienti), (std::vector<std::string>{"ANNA BIANCHI", "LUCA NERI"}));
    EXPECT_EQ(load_list_search(vista, "pazienti.bin", "luca", lista_pazienti), 1);
    EXPECT_EQ(posizioni_di(lista_pazienti), (std::vector<int>{1}));
}

TEST_F(Liste, NienteVistaONienteStore) {
    scrivi_file("pazienti.bin", pazienti({"ANNA"}));
    load_list_all(nullptr, "pazienti.bin", lista_pazienti);
    load_list_all(vista, "pazienti.bin", nullptr);
    EXPECT_EQ(posizione_selezionata(vista), -1);
    EXPECT_EQ(posizione_selezionata(nullptr), -1);
}

}  // namespace

// Accented names are names in every list that filters by the name rule, and
// each row leads back to its own record; a character the field's end cut is
// left out of the row; bytes that are not UTF-8 and control bytes stay hidden.
TEST_F(Liste, NomiAccentatiInOgniElencoPortanoAlLoroRecord) {
    const std::string tagliato = std::string(58, 'A') + "\xC3\x92";  // "Ò" straddles the field's end
    struct Caso {
        const char* elenco;
        const char* file;
        std::string byte;
        void (*carica)(GtkWidget* vista);
        GtkListStore** store;
        std::vector<std::string> righe;
        std::vector<int> posizioni;
        std::string (*nome_del_record)(int posizione);  // the first field of the record a row leads to
    } casi[] = {
        {"pazienti", "pazienti.bin",
         pazienti({"ANNA ROSSI", "NICCOLÒ BIANCHI", "ZOË VERDI", "LUCA\x07", "NICCOL\xD2", tagliato}),
         [](GtkWidget* v) {
             lista_pazienti = make_view_all(v, "user.png", "Paziente", lista_pazienti);
             load_list_all(v, "pazienti.bin", lista_pazienti);
         },
         &lista_pazienti, {"ANNA ROSSI", "NICCOLÒ BIANCHI", "ZOË VERDI", std::string(58, 'A')}, {0, 1, 2, 5},
         [](int i) {
             scheda p{};
             return leggi_paziente("pazienti.bin", i, p) ? std::string(p.nome) : std::string("?");
         }},
        {"pazienti del composer", "pazienti.bin",
         pazienti({"ANNA ROSSI", "NICCOLÒ BIANCHI", "ZOË VERDI", "LUCA\x07", "NICCOL\xD2", tagliato}),
         [](GtkWidget* v) {
             lista_pazienti2 = make_view_all(v, "user.png", "Paziente", lista_pazienti2);
             load_pazienti_prescrizione(v, "pazienti.bin");
         },
         &lista_pazienti2, {"ANNA ROSSI", "NICCOLÒ BIANCHI", "ZOË VERDI", std::string(58, 'A')}, {0, 1, 2, 5},
         [](int i) {
             scheda p{};
             return leggi_paziente("pazienti.bin", i, p) ? std::string(p.nome) : std::string("?");
         }},
        {"medici", "anagrafica.bin",
         archivio({{"Anna", "Rossi"}, {"Nicolò", "Fabbri"}, {"Ugo\x1B", "Neri"}, {tagliato, "Zeta"}}, 12),
         [](GtkWidget* v) {
             lista_medici = make_view_all(v, "frm.png", "Medico", lista_medici);
             load_list12(v, "anagrafica.bin", lista_medici);
         },
         &lista_medici, {"Anna Rossi", "Nicolò Fabbri", std::string(58, 'A') + " Zeta"}, {0, 1, 3},
         [](int i) {
             card m{};
             return leggi_medico("anagrafica.bin", i, m) ? std::string(m.nome) : std::string("?");
         }},
        {"sostanze", "sostanze.bin",
         archivio({{"Bedrocan", "0"}, {"Caffè", "0"}, {"Caff\xE8", "0"}, {"Estratto d'olio €", "1"}}, 2),
         [](GtkWidget* v) {
             lista_sostanze = make_view_all(v, "cn.png", "Sostanze", lista_sostanze);
             load_sostanze(v, lista_sostanze);
         },
         &lista_sostanze, {"Bedrocan", "Caffè", "Estratto d'olio €"}, {0, 1, 3},
         [](int i) {
             mt_prima s{};
             return leggi_sostanza(i, s) ? std::string(s.nome) : std::string("?");
         }},
    };
    for (const Caso& c : casi) {
        scrivi_file(c.file, c.byte);
        GtkWidget* v = nuova_vista();
        c.carica(v);
        EXPECT_EQ(testi_di(*c.store), c.righe) << c.elenco;
        EXPECT_EQ(posizioni_di(*c.store), c.posizioni) << c.elenco;
        for (const Riga& r : righe_di(*c.store)) {
            const std::string nome = c.nome_del_record(r.posizione);
            // The row shows the record's name (its first field, for doctors
            // followed by the surname), without a character cut at byte 59.
            const std::string mostrato = nome.substr(0, lunghezza_nome(nome.c_str()));
            EXPECT_EQ(r.testo.substr(0, mostrato.size()), mostrato) << c.elenco << ": " << r.testo;
        }
        // Choosing the accented row selects its record.
        GtkTreePath* seconda = gtk_tree_path_new_from_string("1");
        gtk_tree_view_set_cursor(GTK_TREE_VIEW(v), seconda, nullptr, FALSE);
        gtk_tree_path_free(seconda);
        EXPECT_EQ(posizione_selezionata(v), c.posizioni[1]) << c.elenco;
    }
}

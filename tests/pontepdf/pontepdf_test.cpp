// pontepdf runs in a temporary tree laid out like the installed one:
// tree/bin is the working folder and tree/gs/gs is either a recording script
// that stands in for Ghostscript or a link to the real one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Orologio = std::chrono::steady_clock;

namespace {

struct Esito {
    int stato = -1;
    std::string uscita;
    double secondi = 0;
};

// Runs `argomenti` (argv[0] is the program's path) in `cartella` without a
// shell. Standard output goes to a file rather than a pipe: a pipe would stay
// open in the Ghostscript that pontepdf leaves running, and reading it to the
// end would measure Ghostscript instead of pontepdf.
Esito esegui(const std::vector<std::string>& argomenti, const fs::path& cartella)
{
    char modello[] = "/tmp/pontepdf_uscita_XXXXXX";
    int uscita = mkstemp(modello);
    if (uscita < 0) return {};
    unlink(modello);
    auto inizio = Orologio::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(uscita, STDOUT_FILENO);
        close(uscita);
        if (chdir(cartella.c_str()) != 0) _exit(127);
        std::vector<char*> v;
        for (const auto& a : argomenti) v.push_back(const_cast<char*>(a.c_str()));
        v.push_back(nullptr);
        execv(v[0], v.data());
        _exit(127);
    }
    Esito esito;
    int stato = 0;
    waitpid(pid, &stato, 0);
    esito.secondi = std::chrono::duration<double>(Orologio::now() - inizio).count();
    esito.stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
    char buffer[512];
    ssize_t letti;
    lseek(uscita, 0, SEEK_SET);
    while ((letti = read(uscita, buffer, sizeof buffer)) > 0) esito.uscita.append(buffer, letti);
    close(uscita);
    return esito;
}

std::string leggi(const fs::path& percorso)
{
    std::ifstream f(percorso, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits until `pronto()` holds, at most `limite`.
template <typename F>
bool attendi(F pronto, std::chrono::milliseconds limite)
{
    auto fine = Orologio::now() + limite;
    while (Orologio::now() < fine) {
        if (pronto()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pronto();
}

class PontePdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string modello = (fs::temp_directory_path() / "pontepdf_XXXXXX").string();
        ASSERT_NE(mkdtemp(modello.data()), nullptr);
        albero = modello;
        fs::create_directories(albero / "bin");
        fs::create_directories(albero / "gs");
    }
    void TearDown() override { fs::remove_all(albero); }

    // A stand-in for Ghostscript that writes its arguments, each ended by a
    // zero byte, to tree/argomenti (through a rename, so a reader never sees
    // half a list), after an optional pause.
    void ghostscript_finto(int pausa_secondi = 0)
    {
        fs::path script = albero / "gs" / "gs";
        std::ofstream f(script);
        f << "#!/bin/sh\n";
        if (pausa_secondi > 0) f << "sleep " << pausa_secondi << "\n";
        f << "printf '%s\\0' \"$@\" > '" << (albero / "argomenti.tmp").string() << "'\n"
          << "mv '" << (albero / "argomenti.tmp").string() << "' '" << argomenti().string() << "'\n";
        f.close();
        fs::permissions(script, fs::perms::owner_all);
    }

    fs::path argomenti() const { return albero / "argomenti"; }

    // The arguments the stand-in received, or an empty list when it has not run.
    std::vector<std::string> argomenti_ricevuti() const
    {
        std::vector<std::string> lista;
        std::string tutto = leggi(argomenti());
        std::size_t inizio = 0;
        for (std::size_t i = 0; i < tutto.size(); ++i)
            if (tutto[i] == '\0') {
                lista.push_back(tutto.substr(inizio, i - inizio));
                inizio = i + 1;
            }
        return lista;
    }

    Esito pontepdf(std::vector<std::string> parametri)
    {
        parametri.insert(parametri.begin(), PONTEPDF_PATH);
        return esegui(parametri, albero / "bin");
    }

    fs::path albero;
};

const std::string sintassi = "Sintassi: pontepdf file_output.ps file_input.pdf\n";

TEST_F(PontePdf, ConAltriNumeriDiArgomentiStampaLaSintassiESubitoEsce)
{
    ghostscript_finto();
    const std::vector<std::vector<std::string>> casi = {
        {},
        {"a.ps"},
        {"a.ps", "b.pdf", "c"},
    };
    double secondi = 0;
    for (const auto& parametri : casi) {
        SCOPED_TRACE(parametri.size());
        Esito esito = pontepdf(parametri);
        EXPECT_EQ(esito.stato, 0);
        EXPECT_EQ(esito.uscita, sintassi);
        secondi += esito.secondi;
    }
    // No one-second pause here: three pauses would take three seconds. The
    // margin below that is wide because a loaded parallel run (sanitizers,
    // GUI tests) makes even a trivial start slow.
    EXPECT_LT(secondi, 2.9);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(argomenti())) << "Ghostscript started without two names";
}

TEST_F(PontePdf, AvviaGhostscriptConPdfwriteUscitaEIngressoEdEsceDopoUnSecondo)
{
    ghostscript_finto();
    Esito esito = pontepdf({"a.ps", "b.pdf"});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.uscita, "");
    EXPECT_GE(esito.secondi, 0.95);
    EXPECT_LT(esito.secondi, 5.0);
    ASSERT_TRUE(attendi([&] { return fs::exists(argomenti()); }, std::chrono::seconds(5)));
    EXPECT_EQ(argomenti_ricevuti(),
              (std::vector<std::string>{"-sDEVICE=pdfwrite", "-o", "b.pdf", "a.ps"}));
}

TEST_F(PontePdf, NonAttendeLaFineDiGhostscript)
{
    // Ghostscript takes far longer than pontepdf's one-second pause, so the
    // bound tells "did not wait" apart even on a loaded machine.
    ghostscript_finto(8);
    Esito esito = pontepdf({"a.ps", "b.pdf"});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_LT(esito.secondi, 6.0);
    EXPECT_FALSE(fs::exists(argomenti()));
    // The conversion goes on after pontepdf has ended.
    ASSERT_TRUE(attendi([&] { return fs::exists(argomenti()); }, std::chrono::seconds(15)));
    EXPECT_EQ(argomenti_ricevuti().size(), 4u);
}

TEST_F(PontePdf, OgniNomeArrivaIntatoComeUnSoloArgomentoENonEsegueNulla)
{
    const std::string lungo(300, 'x');
    const std::vector<std::pair<std::string, std::string>> casi = {
        {"nome con spazi.ps", "uscita con  spazi.pdf"},
        {"vir\"go'lette\".ps", "'apici'.pdf"},
        {"a;touch pwned;b.ps", "c && touch pwned || d.pdf"},
        {"$(touch pwned).ps", "`touch pwned`.pdf"},
        {"a|touch pwned>x.ps", "riga\nnuova $HOME *.pdf"},
        {lungo + ".ps", lungo + ".pdf"},
        {"-", "--help"},
    };
    ghostscript_finto();
    for (const auto& [postscript, pdf] : casi) {
        SCOPED_TRACE(postscript);
        fs::remove(argomenti());
        Esito esito = pontepdf({postscript, pdf});
        EXPECT_EQ(esito.stato, 0);
        EXPECT_EQ(esito.uscita, "");
        ASSERT_TRUE(attendi([&] { return fs::exists(argomenti()); }, std::chrono::seconds(5)));
        EXPECT_EQ(argomenti_ricevuti(),
                  (std::vector<std::string>{"-sDEVICE=pdfwrite", "-o", pdf, postscript}));
    }
    for (const auto& voce : fs::recursive_directory_iterator(albero))
        EXPECT_EQ(voce.path().filename().string().find("pwned"), std::string::npos) << voce.path();
}

TEST_F(PontePdf, SenzaGhostscriptEsceComunqueConZero)
{
    Esito esito = pontepdf({"a.ps", "b.pdf"});
    EXPECT_EQ(esito.stato, 0);
    EXPECT_EQ(esito.uscita, "");
    EXPECT_FALSE(fs::exists(albero / "bin" / "b.pdf"));
}

// A real conversion with the system's Ghostscript, checked with pdfinfo.
TEST_F(PontePdf, ConvertePostScriptInPdfConGhostscript)
{
    if (!fs::exists("/usr/bin/gs") || !fs::exists("/usr/bin/pdfinfo"))
        GTEST_SKIP() << "ghostscript or poppler-utils not installed";
    fs::create_symlink("/usr/bin/gs", albero / "gs" / "gs");
    {
        std::ofstream ps(albero / "bin" / "prova uno.ps");
        ps << "%!PS-Adobe-3.0\n"
              "<< /PageSize [595 842] >> setpagedevice\n"
              "/Helvetica findfont 24 scalefont setfont\n"
              "72 720 moveto (Velarion) show\n"
              "72 700 moveto 300 700 lineto stroke\n"
              "showpage\n";
    }
    const fs::path pdf = albero / "bin" / "uscita (1).pdf";
    Esito esito = pontepdf({"prova uno.ps", "uscita (1).pdf"});
    EXPECT_EQ(esito.stato, 0);

    // pontepdf does not wait for Ghostscript: the file is complete once it
    // ends with its trailer and no longer grows.
    auto completo = [&] {
        std::string contenuto = leggi(pdf);
        return contenuto.size() > 100 && contenuto.find("%%EOF", contenuto.size() - 16) != std::string::npos;
    };
    ASSERT_TRUE(attendi(completo, std::chrono::seconds(30))) << "no complete PDF";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(completo());

    EXPECT_EQ(leggi(pdf).substr(0, 5), "%PDF-");
    Esito info = esegui({"/usr/bin/pdfinfo", pdf.string()}, albero);
    EXPECT_EQ(info.stato, 0);
    EXPECT_THAT(info.uscita, ::testing::ContainsRegex("Pages: +1\n")) << info.uscita;
    EXPECT_THAT(info.uscita, ::testing::ContainsRegex("Page size: +595 x 842 pts")) << info.uscita;
}

} // namespace

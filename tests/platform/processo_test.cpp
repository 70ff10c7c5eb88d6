// The program finds its files beside its executable whatever the folder it
// was started from.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/processo.h"

TEST(Processo, LaCartellaDellEseguibileDiventaLaCartellaCorrente) {
    const std::string cartella = cartella_eseguibile();
    ASSERT_FALSE(cartella.empty());
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_TRUE(imposta_cartella_corrente(cartella));
    char corrente[4096];
    ASSERT_NE(getcwd(corrente, sizeof corrente), nullptr);
    EXPECT_EQ(std::string(corrente), cartella);
    // the executable itself is found by its bare name, as the data files are
    FILE* file = std::fopen("velarion_core_tests", "rb");
    EXPECT_NE(file, nullptr);
    if (file) std::fclose(file);
    EXPECT_FALSE(imposta_cartella_corrente("/non/esiste/affatto"));
    EXPECT_FALSE(imposta_cartella_corrente(""));
}

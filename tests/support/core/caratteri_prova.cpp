// Fonts, Cairo and Pango keep process-wide caches until they are told to let
// go: released after the last test of the sanitizer build, so its leak
// checker sees only what the program itself forgot. Only there: Cairo's reset
// asserts that no font is still held, and once in a run of the whole suite on
// a busy machine it found one and aborted a process whose test had passed.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

class LiberaCaratteri : public ::testing::Environment {
public:
    void TearDown() override {
#if defined(__SANITIZE_ADDRESS__)
        pango_cairo_font_map_set_default(nullptr);
        cairo_debug_reset_static_data();
        FcFini();
#endif
    }
};

const auto* registrato = ::testing::AddGlobalTestEnvironment(new LiberaCaratteri);

}  // namespace

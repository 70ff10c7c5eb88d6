// Fonts, Cairo and Pango keep process-wide caches until they are told to let
// go: released after the last test, so the leak checker of the sanitizer
// build sees only what the program itself forgot.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

namespace {

class LiberaCaratteri : public ::testing::Environment {
public:
    void TearDown() override {
        pango_cairo_font_map_set_default(nullptr);
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* registrato = ::testing::AddGlobalTestEnvironment(new LiberaCaratteri);

}  // namespace

// Where a window is opened from: some openers differ by origin (the launcher
// of the main window, or its menu).
#pragma once

enum class Origine { launcher, menu };

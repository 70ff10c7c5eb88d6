# Two commands for people: `make run` and `make test`. `make dist` prepares the
# installation tree without starting the program.
BUILD      ?= build
BUILD_ASAN ?= build-asan
DIST       := $(CURDIR)/dist/velarion
JOBS       := $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
XVFB       := xvfb-run -a -s "-screen 0 1600x1200x24"

.PHONY: run dist test deps build bench clean

deps:
	@missing=$$(grep -v '^\s*#' packages.txt | grep -v '^\s*$$' | while read -r p; do \
	    dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'install ok installed' || echo "$$p"; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@locale -a 2>/dev/null | grep -qix 'it_IT.utf8' || { \
	    grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'it_IT.UTF-8 UTF-8' | $(SUDO) tee -a /etc/locale.gen >/dev/null; \
	    $(SUDO) locale-gen >/dev/null; }

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

dist: build
	rm -rf $(DIST)
	cmake --install $(BUILD) --prefix $(DIST) >/dev/null
	@echo "Installed into $(DIST)"

run: dist
	cd /tmp && $(DIST)/bin/velarion

# Every test: core and GUI suites (GUI under Xvfb), the core again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the installed tree.
test: dist
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELARION_SANITIZE=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS) --target velarion_core_tests
	cd $(BUILD_ASAN) && ctest -j$(JOBS) -L core --output-on-failure
	cd $(BUILD) && VELARION_DIST=$(DIST) $(XVFB) ctest -j$(JOBS) --output-on-failure

bench: build
	cd $(BUILD)/out && $(XVFB) ./velarion_bench

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) dist

# For people: `make run` and `make test`; `make help` lists every target.
# A bare `make` builds. Installing never removes or overwrites a file the
# program wrote at run time: the user's archives live in $(DIST)/bin.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_FUZZ ?= build-fuzz
DIST       ?= $(CURDIR)/dist/velarion
JOBS       := $(shell nproc)
SUDO       := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
XVFB       := xvfb-run -a -s "-screen 0 1600x1200x24"
# The tree the installed-tree tests copy and start (never the user's one).
PROVA_DIST := $(abspath $(BUILD))/albero-installato

.DEFAULT_GOAL := build
.PHONY: help run dist deb test deps build bench clean disinstalla

help:
	@echo "make            compila (come make build)"
	@echo "make run        installa in $(DIST) e avvia il programma (serve uno schermo)"
	@echo "make dist       installa in $(DIST) senza avviare; i dati in $(DIST)/bin restano intatti"
	@echo "make deb        il pacchetto Debian in $(BUILD)/pacchetto (si installa con apt install ./velarion_*.deb)"
	@echo "make test       tutti i test (quelli con le finestre sotto Xvfb)"
	@echo "make bench      le misure dei tempi"
	@echo "make clean      toglie solo i prodotti della compilazione ($(BUILD), $(BUILD_ASAN), $(BUILD_FUZZ))"
	@echo "make disinstalla CONFERMA=si   toglie $(DIST) (rifiuta se ci sono dati senza CONFERMA=si)"
	@echo "Variabili: DIST=<cartella> installa altrove, BUILD=<cartella> compila altrove."

deps:
	@missing=$$(awk '!/^[[:space:]]*(#|$$)/ {print $$1}' packages.txt | while read -r p; do \
	    dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'install ok installed' || echo "$$p"; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing packages:" $$missing; \
	    $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi
	@locale -a 2>/dev/null | grep -qix 'it_IT.utf8' || { \
	    grep -q '^it_IT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'it_IT.UTF-8 UTF-8' | $(SUDO) tee -a /etc/locale.gen >/dev/null; \
	    $(SUDO) locale-gen >/dev/null; }

# Only the programs and their tree: tests and benchmarks are built by
# `make test` and `make bench`.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j$(JOBS)

# The Debian package, made by CPack from the same install rules.
deb: build
	rm -f $(BUILD)/pacchetto/velarion_*.deb
	cmake --build $(BUILD) -j$(JOBS) --target sistema
	cd $(BUILD) && cpack -G DEB >/dev/null
	@ls $(BUILD)/pacchetto/velarion_*.deb

# Updates the program's own files in place; files an older build installed
# and this one no longer ships are removed by the install manifest
# (cmake/manifesto.cmake), never by removing folders.
dist: build
	cmake --install $(BUILD) --prefix $(DIST) >/dev/null
	@echo "Installed into $(DIST)"

run: dist
	cd /tmp && $(DIST)/bin/velarion

# Every test: core and GUI suites (GUI under Xvfb), the core again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz targets of the
# readers of files others can write (clang and libFuzzer, a few seconds
# each), and an installed tree of its own (never $(DIST)).
test: deb
	cmake --build $(BUILD) -j$(JOBS) --target velarion_core_tests velarion_gui_tests
	cmake --install $(BUILD) --prefix $(PROVA_DIST) >/dev/null
	cmake -S . -B $(BUILD_ASAN) -DCMAKE_BUILD_TYPE=Debug -DVELARION_SANITIZE=ON >/dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS) --target velarion_core_tests
	cd $(BUILD_ASAN) && ctest -j$(JOBS) -L core --output-on-failure
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELARION_FUZZ=ON \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target velarion_fuzz
	cd $(BUILD_FUZZ) && ctest -j$(JOBS) -L fuzz --output-on-failure
	cd $(BUILD) && VELARION_DIST=$(PROVA_DIST) $(XVFB) ctest -j$(JOBS) --output-on-failure

bench: build
	cmake --build $(BUILD) -j$(JOBS) --target velarion_bench
	cd $(BUILD)/out && $(XVFB) ./velarion_bench

# Build output only: the installed tree and its data are never touched here.
clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_FUZZ)

# Removes the installed tree; while its bin/ holds anything but the program's
# own files (the user's data), only with CONFERMA=si.
disinstalla:
	@dati=$$(find "$(DIST)/bin" -mindepth 1 ! -name velarion ! -name pontepdf 2>/dev/null | head -20); \
	if [ -n "$$dati" ] && [ "$(CONFERMA)" != si ]; then \
	    echo "$(DIST)/bin contiene dati dell'utente:"; echo "$$dati"; \
	    echo "Non tolgo nulla. Fai prima una copia; per togliere comunque: make disinstalla CONFERMA=si"; \
	    exit 1; \
	fi
	rm -rf "$(DIST)"

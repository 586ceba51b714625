# make run     builds and starts the converter
# make test    builds and runs every test: the WebAssembly build's and the browser's where
#              their packages are installed, else they are skipped with a note
# make web-test  only the WebAssembly build (build-web/) and its tests under node
# make notice  builds and runs the start-up notice in the demo folder
# make bench   builds and runs the benchmarks; their figures land in build/bench-results/
# make bench-doc  writes the last make bench's figures into docs/performance.md
# make verify-terminals  the converter's screens in real terminal emulators under Xvfb (slow)
# make package builds the Debian package build/package/kam_VERSION_ARCH.deb
# make fuzz    builds and runs the fuzzers for a bounded time
# make sanitize  runs every test under AddressSanitizer and UndefinedBehaviorSanitizer
# make warnings  builds everything with clang, warnings as errors
# make web     builds the browser edition into build-web/site/
# make windows cross-builds the Windows console edition into build-windows/ (kam-windows.zip)
#
# Each target first makes sure of the Debian packages it uses, by group (the groups are in
# tools/ensure-packages.sh), all at the start: as root it installs what is missing, otherwise
# it prints one install line for all of them and stops, or, where it can do without them,
# goes on and says what it skips.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# no: make test leaves the WebAssembly build out, and the tests that read its site (the
# sanitizer run does).
WEB_TEST ?= yes
# no: make test leaves out the Windows edition's tests under wine (the sanitizer run does).
WINDOWS_TEST ?= yes

ENSURE = sh tools/ensure-packages.sh
# Where the install line was printed at the start already, the checks that follow say only
# what they skip.
CHECKED = KAM_PACKAGES_CHECKED=1
# $(call optional,GROUPS,WHAT): the groups' packages, or, where they are missing and cannot be
# installed here (status 77), a note that WHAT goes without them.
optional = $(CHECKED) $(ENSURE) $(1) || { [ $$? -eq 77 ] && echo "$(2)" >&2; }
# The groups the native build needs, and after -- those it can do without: a target that
# builds or runs more names more. Make hands a target's own value on to its prerequisites,
# build among them, whose check comes first.
PACKAGES = build

.PHONY: all build run test web-test notice bench bench-doc verify-terminals fuzz sanitize warnings web windows clean package

all: build

build:
	@$(ENSURE) $(PACKAGES)
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/convert

notice: build
	@cd $(BUILD)/demo && ../notice

# The WebAssembly build and its tests first (tools/web-test.sh); without its packages that
# is skipped, and so are the native tests that read its site (label site). The package test
# installs, which only root may: for any other user its packages are of no use. After each
# suite, what it skipped and why.
test: PACKAGES = build test -- $(if $(filter 0,$(shell id -u)),package) \
  $(if $(filter no,$(WEB_TEST)),,web browser screen-reader) $(if $(filter no,$(WINDOWS_TEST)),,windows)
test: build
	@$(call optional,package,The package test is skipped.)
	@site=yes; \
	if [ "$(WEB_TEST)" = no ]; then site=no; \
	else $(CHECKED) JOBS=$(JOBS) sh tools/web-test.sh $(BUILD) || \
	  { [ $$? -eq 77 ] && site=no && echo "The WebAssembly and browser tests are skipped." >&2; } || exit 1; fi; \
	if [ $$site = yes ]; then $(call optional,browser,The browser test is skipped.) || exit 1; fi; \
	$(CHECKED) ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j $(JOBS) $$([ $$site = yes ] || echo -LE site); \
	status=$$?; python3 tools/skipped-tests.py $(BUILD); exit $$status
	@[ "$(WINDOWS_TEST)" = no ] || $(CHECKED) JOBS=$(JOBS) sh tools/windows/test.sh $(BUILD)

web-test: build
	@JOBS=$(JOBS) sh tools/web-test.sh $(BUILD)

sanitize:
	@$(MAKE) --no-print-directory test BUILD=build-sanitize WEB_TEST=no WINDOWS_TEST=no CMAKE_FLAGS="-DKAM_SANITIZE=ON -DKAM_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"

# Every target with clang, warnings as errors (the default build uses the system's g++).
# The operating-system layer and the terminal backend once more as for a system with POSIX alone.
warnings:
	@$(ENSURE) build test bench warnings
	@CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_FLAGS=-Werror -DKAM_STRICT_POSIX_CHECK=ON >/dev/null
	@cmake --build build-clang -j $(JOBS)

# The browser edition's site, in the same WebAssembly build as make web-test; the native
# build's module packer packs the main menu module.
web: build
	@JOBS=$(JOBS) sh tools/web-build.sh $(BUILD) site

# The native build's module packer packs the Windows main menu module, and its programs are
# what the edition's acceptance compares with.
windows: build
	@$(ENSURE) windows
	@JOBS=$(JOBS) sh tools/windows/build.sh $(BUILD)

# The browser edition's figures need its site.
bench: PACKAGES = build bench
bench: build web
	@sh bench/run.sh $(BUILD)

verify-terminals: PACKAGES = build verify
verify-terminals: build
	@python3 bench/verify_terminals.py $(BUILD) $(BUILD)/bench-results/terminal_verify.md

bench-doc:
	@python3 bench/write_figures.py $(BUILD)/bench-results docs/performance.md

package: PACKAGES = build package
package: build
	@cmake --build $(BUILD) --target package

fuzz:
	@$(ENSURE) build fuzz
	@JOBS=$(JOBS) sh tools/fuzz.sh

clean:
	rm -rf build build-sanitize build-clang build-fuzz build-web build-windows

# make run     builds and starts the converter
# make test    builds and runs every test, the WebAssembly build's too where emscripten is installed
# make web-test  only the WebAssembly build (build-web/) and its tests under node
# make notice  builds and runs the start-up notice in the demo folder
# make bench   builds and runs the benchmarks
# make package builds the Debian package build/package/kam_VERSION_ARCH.deb
# make fuzz    builds and runs the fuzzers for a bounded time
# make sanitize  runs every test under AddressSanitizer and UndefinedBehaviorSanitizer
# make warnings  builds everything with clang, warnings as errors
# make web     builds the browser edition into build-web/site/

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# no: make test leaves the WebAssembly build out (the sanitizer run does).
WEB_TEST ?= yes

.PHONY: all build run test web-test notice bench fuzz sanitize warnings web clean packages package

all: build

packages:
	@sh tools/ensure-packages.sh

build: packages
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/convert

notice: build
	@cd $(BUILD)/demo && ../notice

# The browser test reads the site that make web builds.
test: build web
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@[ "$(WEB_TEST)" = no ] || JOBS=$(JOBS) sh tools/web-test.sh $(BUILD)

web-test: build
	@JOBS=$(JOBS) sh tools/web-test.sh $(BUILD)

sanitize: packages
	@$(MAKE) --no-print-directory test BUILD=build-sanitize WEB_TEST=no CMAKE_FLAGS="-DKAM_SANITIZE=ON -DKAM_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug"

# Every target with clang, warnings as errors (the default build uses the system's g++).
warnings: packages
	@CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_CXX_FLAGS=-Werror >/dev/null
	@cmake --build build-clang -j $(JOBS)

# The browser edition's site, in the same WebAssembly build as make web-test; the native
# build's module packer packs the main menu module.
web: build
	@sh tools/check-emscripten-cache.sh
	@sh web/closure/install.sh
	@emcmake cmake -S . -B build-web -G Ninja -DKAM_HOST_PACK_MODULE=$(CURDIR)/$(BUILD)/tools/pack_module >/dev/null
	@cmake --build build-web -j $(JOBS) --target site

# The browser edition's figures need its site.
bench: build web
	@sh bench/run.sh $(BUILD)

package: build
	@cmake --build $(BUILD) --target package

fuzz: packages
	@sh tools/fuzz.sh

clean:
	rm -rf build build-sanitize build-clang build-fuzz build-web

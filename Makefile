# Build, test and try the door. See README.md.
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
# Warnings stop the build in `make test` (and so in CI); a plain build only shows them.
WERROR ?= OFF
export WERROR

.PHONY: build check-layers test test-release test-sanitize test-fuzz test-package package demo bench \
  fuzz format format-check clean packages-demo packages-test

build:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DVARORA_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

# What a fresh machine lacks is installed first (Debian packages, only those missing).
packages-demo:
	@tools/install-packages demo

packages-test:
	@tools/install-packages test

test: packages-test
	@$(MAKE) --no-print-directory WERROR=ON check-layers test-release test-sanitize test-fuzz \
	  test-package

# The includes follow the layers (README, the code's layout): no cycle, every dependency
# pointing down. (The compiled objects are checked by a test, tools/check-link-layers.)
check-layers:
	tools/check-layers

test-release: build
	cd build && ctest --output-on-failure -j $(JOBS)

test-sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVARORA_SANITIZE=ON \
	  -DVARORA_WERROR=$(WERROR)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The Debian package (build/varora_<version>_<arch>.deb) of what `cmake --install` installs.
package: build
	cd build && cpack -G DEB

# lintian on the package, and the installed program and demo run from a scratch root.
test-package: package
	tests/package/check-package build

# A local call in a fresh scratch copy of demo/, so it starts from the same state every time.
demo: packages-demo
	@$(MAKE) --no-print-directory build
	@demo/run-demo build/varora

bench: build
	bench/run-benchmarks build

# Every fuzz target over its committed seeds for a short, fixed number of runs.
test-fuzz:
	tests/fuzz/run-fuzzers short

fuzz:
	tests/fuzz/run-fuzzers long

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

format-check:
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz

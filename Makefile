# Set-up, build and test on a fresh Debian machine. Run as root, the missing Debian packages are
# installed; otherwise the exact apt-get line is printed.
DEBIAN_PACKAGES := build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev libbz2-dev \
                   libfreetype-dev fonts-dejavu-core \
                   libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-dev

BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz` (all targets at once).
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
RUN_ARGS ?= --mode attract
# Without a display the run is headless and free-running; it stops after this many frames (one
# minute of play) so that it ends on its own.
HEADLESS_FRAMES ?= 20000

.PHONY: all deps run test goldens bench asan fuzz clean FORCE

all: $(BUILD)/build.ninja FORCE
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@missing=""; \
	for p in $(DEBIAN_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "missing Debian packages; install them with:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOOP_SANITIZE=ON

run: all
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/hoopdemo $(RUN_ARGS); \
	else \
	  echo "no display: running the demonstration headless (at most $(HEADLESS_FRAMES) frames)"; \
	  ./$(BUILD)/hoopdemo $(RUN_ARGS) --headless --frames $(HEADLESS_FRAMES); \
	fi

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Rewrites tests/golden/*.png from what the golden tests draw now (their names end in "Golden").
goldens: all
	HOOP_UPDATE_GOLDEN=1 ./$(BUILD)/hoop_tests --gtest_filter='*Golden*'

bench: all
	@if [ -x $(BUILD)/hoop_bench ]; then ./$(BUILD)/hoop_bench; else echo "no benchmarks"; fi

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: $(ASAN_BUILD)/build.ninja FORCE
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Every reader under coverage-guided fuzzing (clang's libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer) for FUZZ_SECONDS each; FUZZ_TARGETS picks some (e.g. "model texture").
$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DHOOP_SANITIZE=ON -DHOOP_FUZZ=ON

fuzz: $(FUZZ_BUILD)/build.ninja FORCE
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target hoop_fuzz
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)

FORCE:

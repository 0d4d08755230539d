# Grafton: the commands a user types. Each one installs what is missing (as root), configures
# and builds first, so `make run` and `make test` work on a fresh Debian 12 machine.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
FUZZ_DIR       ?= build-fuzz
FUZZ_SECONDS   ?= 60
JOBS           ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ qt6-base-dev qt6-svg-dev libdeflate-dev zlib1g-dev libgtest-dev libbenchmark-dev fonts-liberation2 \
            xvfb xauth xdotool x11-utils imagemagick poppler-utils gzip \
            clang libclang-rt-14-dev clang-format \
            desktop-file-utils appstream dpkg-dev file

# Warnings are errors in CI.
CMAKE_FLAGS := -G Ninja -DGRAFTON_WERROR=$(if $(CI),ON,OFF)

PREFIX         ?= /usr/local

.PHONY: all deps build run test test-sanitize bench fuzz format format-check clean install package

all: build

deps:
	@missing=""; \
	for package in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$package 2>/dev/null | grep -q "install ok installed" \
	    || missing="$$missing $$package"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    export DEBIAN_FRONTEND=noninteractive; \
	    apt-get install -y --no-install-recommends $$missing \
	      || { apt-get update && apt-get install -y --no-install-recommends $$missing; }; \
	  else \
	    echo "Grafton needs these Debian packages. As root, run:"; \
	    echo "  apt-get install -y --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Opens the sample quote directory in the window; without a display, renders its charts to
# PNG files instead and says where they are.
run: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ] && { [ -n "$${WAYLAND_DISPLAY:-}" ] || xdpyinfo >/dev/null 2>&1; }; then \
	  echo "Opening $(BUILD_DIR)/sample/MASTER"; \
	  $(BUILD_DIR)/app/grafton $(BUILD_DIR)/sample/MASTER; \
	else \
	  echo "No display is available (DISPLAY is not set or cannot be opened): rendering the"; \
	  echo "sample's charts to PNG files instead."; \
	  rm -rf $(BUILD_DIR)/charts; \
	  $(BUILD_DIR)/app/grafton --render $(BUILD_DIR)/charts --all $(BUILD_DIR)/sample/MASTER; \
	  echo "The charts are in $(CURDIR)/$(BUILD_DIR)/charts/ ($$(ls $(BUILD_DIR)/charts | wc -l) files)."; \
	fi

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The program, its menu entry, icons, AppStream metadata and manual page under PREFIX; DESTDIR
# stages the whole tree elsewhere (make install DESTDIR=/tmp/stage PREFIX=/usr).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# A Debian package of the same tree under /usr: $(BUILD_DIR)/grafton_<version>_<arch>.deb.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer. The leak
# checker does not follow the thread-local blocks of libraries loaded at run time (Qt's image
# plugins): with Debian 12's glibc its walk over them can crash at exit after every test passed.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
	  -DGRAFTON_SANITIZE=ON -DGRAFTON_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

# The libFuzzer targets, built with clang and the sanitizers, each run for FUZZ_SECONDS.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGRAFTON_BUILD_FUZZ=ON -DGRAFTON_SANITIZE=ON -DGRAFTON_BUILD_TESTS=OFF -DGRAFTON_BUILD_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: build
	$(BUILD_DIR)/bench/quotes_bench
	$(BUILD_DIR)/bench/chart_bench
	$(BUILD_DIR)/bench/compare_bench
	$(BUILD_DIR)/bench/app_bench
	$(BUILD_DIR)/bench/studies_bench
	$(BUILD_DIR)/bench/symbol_list_bench
	$(BUILD_DIR)/bench/scan_bench
	$(BUILD_DIR)/bench/backtest_bench
	$(BUILD_DIR)/bench/drawings_bench

# Every C++ file laid out as .clang-format says.
format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror \
	  || { echo "Some files are not laid out as .clang-format says: run make format"; exit 1; }

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

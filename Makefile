# Grafton: the commands a user types. Each one installs what is missing (as root), configures
# and builds first, so `make run` and `make test` work on a fresh Debian 12 machine.

BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
FUZZ_DIR       ?= build-fuzz
FUZZ_SECONDS   ?= 60
JOBS           ?= $(shell nproc)

PACKAGES := cmake ninja-build g++ qt6-base-dev libgtest-dev libbenchmark-dev fonts-liberation2 \
            xvfb xauth xdotool x11-utils imagemagick poppler-utils gzip \
            clang libclang-rt-14-dev

# Warnings are errors in CI.
CMAKE_FLAGS := -G Ninja -DGRAFTON_WERROR=$(if $(CI),ON,OFF)

.PHONY: all deps build run test test-sanitize bench fuzz clean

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

# Prints the sample quote directory's symbol table and the last rows of its first security.
run: build
	@$(BUILD_DIR)/app/grafton --list $(BUILD_DIR)/sample/MASTER
	@first=$$($(BUILD_DIR)/app/grafton --list $(BUILD_DIR)/sample/MASTER | head -n 1 | awk '{print $$5}'); \
	echo; echo "Last rows of $$first:"; \
	$(BUILD_DIR)/app/grafton --dump "$$first" $(BUILD_DIR)/sample/MASTER | tail -n 12

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug \
	  -DGRAFTON_SANITIZE=ON -DGRAFTON_BUILD_BENCH=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD_DIR)/bench/quotes_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)

# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands that matter: `make run` and `make test`.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
SANITIZE_BUILD ?= build-sanitize
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test sanitize run bench fuzz install deb clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The core, saving and checker tests once more, built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer: a memory fault or undefined behaviour fails them.
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DJACTOMAT_GUI=OFF -DJACTOMAT_BENCH=OFF -DJACTOMAT_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@bash scripts/run-sample $(BUILD)

bench: build
	@bash scripts/bench $(BUILD)

fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DJACTOMAT_GUI=OFF -DJACTOMAT_TESTS=OFF -DJACTOMAT_BENCH=OFF -DJACTOMAT_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@bash scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	@cmake --install $(BUILD)

# The Debian source and binary packages, built by dpkg-buildpackage from a clean copy of the tree and
# left in $(BUILD): jactomat_<version>.dsc, jactomat_<version>_<architecture>.deb, ...
deb: deps
	@JOBS=$(JOBS) bash packaging/build-deb $(BUILD)

clean:
	@rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD)

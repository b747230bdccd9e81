# Entry points of the README: `make demo` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build test demo clean

all: build

deps:
	@scripts/install-deps

build: deps
	@scripts/build "$(BUILD)" "$(JOBS)"

test: build
	@scripts/test "$(BUILD)" "$(JOBS)"

demo: build
	@scripts/demo "$(BUILD)"

clean:
	rm -rf "$(BUILD)"

# The two commands a new machine needs: `make play` and `make test`.
PREFIX ?= /usr/local
DESTDIR ?=
BUILD ?= build
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all deps build play test install uninstall deb clean

all: build

deps:
	@sh tools/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD)

play: deps
	@$(MAKE) --no-print-directory build
	./$(BUILD)/topoquiz

test: deps
	@$(MAKE) --no-print-directory build
	cd $(BUILD) && ctest --output-on-failure

install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# Removes the files of the last `make install`, listed in the manifest it wrote
# (paths without DESTDIR, so give the same DESTDIR here).
uninstall:
	@test -f $(BUILD)/install_manifest.txt || \
	    { echo "topoquiz: nothing to uninstall: no $(BUILD)/install_manifest.txt" >&2; exit 1; }
	@status=0; \
	while IFS= read -r file || [ -n "$$file" ]; do \
	    if [ -e "$(DESTDIR)$$file" ] || [ -L "$(DESTDIR)$$file" ]; then \
	        echo "-- Removing: $(DESTDIR)$$file"; \
	        rm -f -- "$(DESTDIR)$$file" || status=1; \
	    fi; \
	done < $(BUILD)/install_manifest.txt; \
	exit $$status

# The Debian package topoquiz_VERSION_ARCH.deb, made in $(BUILD)/.
deb: build
	@test -f $(BUILD)/CPackConfig.cmake || \
	    { echo "topoquiz: no executable to package yet" >&2; exit 1; }
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)

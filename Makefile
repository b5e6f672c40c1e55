# The two entry points: `make demo` and `make test`. Both set the machine up first.
BUILD_DIR ?= build/cmake
PYTHON ?= python3
JOBS ?= $(shell nproc)

# ccache: key on paths relative to the checkout so a clone in another folder reuses the cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_COMPILERCHECK := content

.PHONY: bootstrap configure build test test-cpp test-python demo install bench bench-peers clean clang-build fuzz fuzz-gcc

bootstrap:
	@scripts/bootstrap

# The compilers `pip install .` builds with: those named by CC and CXX in the environment, else Python's own (its
# sysconfig, as the build backend takes them). ccache keys on the compiler's name (g++ is not c++ to it), so make
# names the same ones and either build reuses what the other compiled.
python_compiler = $(shell $(PYTHON) -c "import sysconfig; print((sysconfig.get_config_var('$(1)') or '$(2)').split()[0])" 2>/dev/null)
VD_CC := $(if $(filter environment command line,$(origin CC)),$(CC),$(call python_compiler,CC,cc))
VD_CXX := $(if $(filter environment command line,$(origin CXX)),$(CXX),$(call python_compiler,CXX,c++))

# Compiler warnings stop a CI build (CI=true), so that a fresh clone builds without any.
WARNINGS_AS_ERRORS ?= $(if $(filter true 1,$(CI)),ON,OFF)

configure: bootstrap
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DPython_EXECUTABLE=$$(command -v $(PYTHON)) \
	  -DCMAKE_C_COMPILER=$(VD_CC) -DCMAKE_CXX_COMPILER=$(VD_CXX) -DVD_WARNINGS_AS_ERRORS=$(WARNINGS_AS_ERRORS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test-cpp: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-python: build
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) -m pytest -q tests/python

test: test-cpp test-python

# The demo runs the module and the two example programs, so it builds those alone: the tests are make test's.
demo: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target _vellumdex demo_canvas demo_document
	@$(BUILD_DIR)/demo_canvas | head -c 600; echo " ..."
	@mkdir -p out
	@$(BUILD_DIR)/demo_document out/demo.pdf /usr/share/fonts/truetype/dejavu examples/data/badge.png
	@pdftoppm -png -r 72 out/demo.pdf out/demo-page
	@echo "out/demo.pdf and its pages as PNG:" && ls out/demo-page*.png
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) examples/render_html.py examples/article/article.html \
	  examples/article/article.css out/article.pdf /usr/share/fonts/truetype/dejavu
	@pdftoppm -png -r 72 out/article.pdf out/article-page
	@echo "out/article.pdf (HTML + CSS through the Python module) and its pages as PNG (pdftoppm, then the engine's own):" && \
	  ls out/article-page*.png out/article-engine_page*.png
	@for doc in invoice report; do \
	  PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) examples/render_html.py examples/$$doc/$$doc.html \
	    examples/$$doc/$$doc.css out/$$doc.pdf /usr/share/fonts/truetype/dejavu && \
	  pdftoppm -png -r 72 out/$$doc.pdf out/$$doc-page || exit 1; \
	done
	@echo "out/invoice.pdf and out/report.pdf (tables, flex and grid) and their pages as PNG:" && \
	  ls out/invoice-page*.png out/report-page*.png out/invoice-engine_page*.png out/report-engine_page*.png
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) examples/render_html.py examples/longtable/longtable.html \
	  examples/longtable/longtable.css out/longtable.pdf /usr/share/fonts/truetype/dejavu
	@pdftoppm -png -r 72 out/longtable.pdf out/longtable-page
	@echo "out/longtable.pdf (one table row whose cells run over three pages) and its pages as PNG:" && \
	  ls out/longtable-page*.png out/longtable-engine_page*.png
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) examples/render_html.py examples/docs-layout/docs-layout.html \
	  examples/docs-layout/docs-layout.css out/docs-layout.pdf /usr/share/fonts/truetype/dejavu
	@pdftoppm -png -r 72 out/docs-layout.pdf out/docs-layout-page
	@echo "out/docs-layout.pdf (a sidebar beside a body running over several pages) and its pages as PNG:" && \
	  ls out/docs-layout-page*.png out/docs-layout-engine_page*.png
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) $(PYTHON) examples/render_html.py examples/manual/manual.html \
	  examples/manual/manual.css out/manual.pdf /usr/share/fonts/truetype/dejavu
	@pdftoppm -png -r 72 out/manual.pdf out/manual-page
	@echo "out/manual.pdf (lists with wrappers, a figure taller than a page, a wide image) and its pages as PNG:" && \
	  ls out/manual-page*.png out/manual-engine_page*.png

install: bootstrap
	PIP_ROOT_USER_ACTION=ignore $(PYTHON) -m pip install --no-build-isolation .

bench: bootstrap
	@cmake -S . -B build/bench -G Ninja -DVELLUMDEX_BUILD_BENCH=ON -DVELLUMDEX_BUILD_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do $$b; done

# This engine side by side with WeasyPrint and headless Chromium on the same documents (bench/peers/run.py says
# which). Installs the peers first (Debian's chromium, the Python packages in build/peers-venv). Not run by CI.
bench-peers: build
	@bench/peers/setup.sh
	@PYTHONPATH=$(CURDIR)/$(BUILD_DIR) build/peers-venv/bin/python bench/peers/run.py $(PEERS_ARGS)

# The library compiled by a second compiler (Debian's clang): no tests, only that it builds.
clang-build: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B build/clang -G Ninja -DVELLUMDEX_BUILD_TESTS=OFF -DVELLUMDEX_BUILD_PYTHON=OFF \
	  -DVELLUMDEX_BUILD_EXAMPLES=OFF >/dev/null
	@cmake --build build/clang -j $(JOBS) --target vellumdex

# The libFuzzer targets of fuzz/ under ASan and UBSan, built with clang and libclang-rt. Run one with its seeds,
# e.g. build/fuzz/css_fuzz -max_len=4096 -timeout=5 fuzz/corpus/css_fuzz; put what it finds into
# fuzz/found/<target>/ so that ctest replays it in the ordinary build.
fuzz: bootstrap
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVELLUMDEX_FUZZ=ON -DVELLUMDEX_BUILD_TESTS=OFF \
	  -DVELLUMDEX_BUILD_PYTHON=OFF -DVELLUMDEX_BUILD_EXAMPLES=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

# The same targets built with GCC under ASan and UBSan, each as mutate_<target> (a blind mutation driver, for the
# targets on qpdf-based sources that clang cannot build) next to the tests, also sanitized. Run one for a while,
# e.g. build/fuzz-gcc/mutate_pdf_content_fuzz -seconds=600 -out=/tmp/pdf_content fuzz/corpus/pdf_content_fuzz,
# or a test program, e.g. build/fuzz-gcc/test_pdf_read.
fuzz-gcc: bootstrap
	@cmake -S . -B build/fuzz-gcc -G Ninja -DVELLUMDEX_SANITIZE=ON -DVELLUMDEX_MUTATE=ON -DVELLUMDEX_BUILD_PYTHON=OFF \
	  -DVELLUMDEX_BUILD_EXAMPLES=OFF >/dev/null
	@cmake --build build/fuzz-gcc -j $(JOBS)

clean:
	rm -rf build

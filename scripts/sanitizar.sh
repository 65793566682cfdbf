#!/usr/bin/env bash
# Builds the core, gui and web tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in ./build-asan and runs them once. Any report
# fails the test it came from; third-party noise is suppressed by name in
# tests/sanitizers/lsan.supp, never by switching a check off.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${SANITIZAR_JOBS:-$(nproc)}"
# -O1 -g1: a third less compile time than -O2 -g, and the reports still
# name functions and lines.
cmake -S "$raiz" -B "$raiz/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DQUORVIN_SANITIZE=address,undefined >/dev/null
cd "$raiz/build-asan"
# Only what the run needs: the test programs of the two labels. Tests that
# are scripts rather than programs of their own (the package check) stay
# out: they would only rebuild the rest under the sanitizers.
mapfile -t programas < <(ninja -t targets all | sed -n 's/^\(tst_[^:]*\): phony$/\1/p')
mapfile -t alvos < <(ctest -N -L 'core|gui|web' | awk '/Test +#/ {print $3}' | grep -Fxf <(printf '%s\n' "${programas[@]}"))
cmake --build . -j"$jobs" --target "${alvos[@]}"
so="^($(IFS='|'; echo "${alvos[*]}"))\$"

supp="$raiz/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every label runs even when one fails: each report is worth seeing. The
# crash-safety test (tst_quedas) kills each writer 20 times here, a handful
# in the normal suite.
rc=0
QUORVIN_QUEDAS=20 ctest -L core -R "$so" --output-on-failure -j"$jobs" || rc=1
# The web tests draw through Chromium's GL, so QT_XCB_GL_INTEGRATION stays
# unset for them. Chromium frees, in its own allocator, memory that the Qt
# side allocated with the standard one (and the other way round): these two
# checks, named here, are off for the web tests alone.
ASAN_OPTIONS="$ASAN_OPTIONS:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0" \
  xvfb-run -a -s "-screen 0 1600x1000x24" ctest -L web -R "$so" --output-on-failure || rc=1
# The widget tests draw nothing with OpenGL. Without this, Qt WebEngine's
# start-up makes a GL context and Mesa's driver, unloaded before the leak
# report and so left unnamed in it, reports the 128 bytes it keeps.
export QT_XCB_GL_INTEGRATION=none
# The same for the tests that run on the offscreen platform.
export QT_QPA_OFFSCREEN_NO_GLX=1
xvfb-run -a -s "-screen 0 1600x1000x24" ctest -L gui -R "$so" --output-on-failure || rc=1
exit $rc

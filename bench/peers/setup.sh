#!/usr/bin/env bash
# Installs the peers the side-by-side bench compares against: Debian's chromium (driven through playwright with
# the system executable, never a browser build of playwright's own) and WeasyPrint, both Python packages in a
# virtual environment of their own so the project's interpreter stays as it is. Idempotent and quiet when present.
set -euo pipefail

VENV=${PEERS_VENV:-build/peers-venv}
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

if ! command -v chromium >/dev/null 2>&1; then
  echo "bench-peers: installing chromium"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >/dev/null
fi

PY=${PYTHON:-python3}
if [ ! -x "$VENV/bin/python" ]; then
  echo "bench-peers: creating $VENV"
  "$PY" -m venv "$VENV"
fi
if ! "$VENV/bin/python" -c "import weasyprint, playwright" >/dev/null 2>&1; then
  echo "bench-peers: pip installing weasyprint playwright"
  # PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD: the package alone; the browser is Debian's.
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PIP_ROOT_USER_ACTION=ignore "$VENV/bin/python" -m pip install -q weasyprint playwright
fi

#!/bin/sh
# Runs the browser edition's page test. Outside CI, where its npm modules or the built
# page are missing, it is skipped with one line saying so (make web-test-deps gives both).
# Usage: web_page.sh TESTS_WEB_DIR BUILT_PAGE_DIR
tests=$1
page=$2
if [ -z "${CI:-}" ]; then
    if [ ! -d "$tests/node_modules/puppeteer-core" ]; then
        echo "web.page skipped: no puppeteer-core in tests/web/node_modules (make web-test-deps)"
        exit 77
    fi
    if [ ! -f "$page/topoquiz.js" ]; then
        echo "web.page skipped: no built page in $page (make web-test-deps)"
        exit 77
    fi
fi
exec node "$tests/page_test.mjs" "$page"

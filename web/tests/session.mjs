// What the page's tests share: the site served on 127.0.0.1, headless Chromium opened for it,
// every check counted, and at the end the tally and the exit status.
import { serve } from '../serve.mjs';
import { Browser } from './browser.mjs';

// Runs body({ browser, base, check }) with base the site's address; check(what, actual,
// expected) holds two values equal as JSON and prints both where they differ.
export async function session(site, chromium, body) {
  let failures = 0;
  let passes = 0;
  const check = (what, actual, expected) => {
    if (JSON.stringify(actual) === JSON.stringify(expected)) {
      ++passes;
      return;
    }
    ++failures;
    console.log(`FAIL ${what}\n  got      ${JSON.stringify(actual)}\n  expected ${JSON.stringify(expected)}`);
  };
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await Browser.launch(chromium);
  try {
    await body({ browser, base, check });
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passes} passed, ${failures} failed`);
  process.exitCode = failures ? 1 : 0;
}

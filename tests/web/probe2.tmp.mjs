import puppeteer from 'puppeteer-core';
import { createServer } from 'node:http';
import { readFileSync, mkdtempSync } from 'node:fs';
import { join, extname } from 'node:path';
const dir = process.argv[2];
const types = {'.html':'text/html','.js':'text/javascript','.wasm':'application/wasm'};
const server = createServer((q, r) => { const p = q.url === '/' ? '/index.html' : q.url.split('?')[0]; try { const b = readFileSync(join(dir, p)); r.writeHead(200, {'Content-Type': types[extname(p)]||'text/plain'}); r.end(b);} catch { r.writeHead(404).end(); } });
await new Promise(d => server.listen(0, '127.0.0.1', d));
const browser = await puppeteer.launch({executablePath:'/usr/bin/chromium', headless:true, userDataDir: mkdtempSync('/tmp/probe-'), args:['--no-sandbox','--disable-gpu','--no-first-run','--mute-audio'], defaultViewport:{width:1456,height:880}});
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => window.topoquiz && window.topoquiz.ready());
await new Promise(d => setTimeout(d, 12000));
async function cpu() { const s = await browser.target().createCDPSession(); const {processInfo} = await s.send('SystemInfo.getProcessInfo'); await s.detach(); const o = {}; for (const p of processInfo) o[p.type] = (o[p.type]||0) + p.cpuTime; return o; }
const out = [];
for (let i = 0; i < 2; i++) { const a = await cpu(); await new Promise(d => setTimeout(d, 10000)); const b = await cpu(); out.push(((b.renderer-a.renderer)/10).toFixed(3) + '/' + ((b.GPU-a.GPU)/10).toFixed(3)); }
console.log(process.argv[3], out.join(' '));
await browser.close(); server.close();

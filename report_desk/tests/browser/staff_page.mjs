// The staff page in a real browser: Debian's chromium driven by
// puppeteer-core. Starts koru_report_desk on free loopback ports with a new
// SQLite database, uploads reports as the tool writes them, then signs in,
// filters, opens a report, sees an overview chart drawn and exports the list.
//
//   node staff_page.mjs <koru_report_desk> [screenshot folder]
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const desk = process.argv[2];
const shots = process.argv[3] || '';
const STAFF = '客服小王';
const PASSWORD = 'browser test password';
const CHROMIUM = process.env.KORU_CHROMIUM || '/usr/bin/chromium';

function fail(text) {
  console.error('staff_page: FAILED: ' + text);
  process.exitCode = 1;
  throw new Error(text);
}

function check(condition, text) {
  if (!condition) fail(text);
  console.log('staff_page: ok: ' + text);
}

// The tool's form encoding: letters and digits stay, white space becomes "+",
// every other byte of the UTF-8 text "%XX".
function toolEncode(text) {
  let out = '';
  for (const b of Buffer.from(text, 'utf8')) {
    const c = String.fromCharCode(b);
    if (/[A-Za-z0-9]/.test(c)) out += c;
    else if (b === 0x20 || (b >= 0x09 && b <= 0x0d)) out += '+';
    else out += '%' + b.toString(16).toUpperCase().padStart(2, '0');
  }
  return out;
}

function toolRequest(f) {
  const content = f.content.split('\n').filter((l, i, a) => i < a.length - 1 || l !== '').map((l) => l + '@@@').join('');
  const body = 'UserName=' + toolEncode(f.account) + '&QuestionType=' + toolEncode('网络检测') +
    '&ServerName=' + toolEncode(f.server) + '&NetType=' + toolEncode(f.carrier) +
    '&Description=' + toolEncode(f.description) + '&CheckContent=' + toolEncode(content);
  return 'POST /netcheck/report.asp  HTTP/1.1\nHOST: 127.0.0.1\nPragma: no-cache\n' +
    'Content-Type: application/x-www-form-urlencoded\nContent-Length: ' + Buffer.byteLength(body) +
    '\nConnection: Close\n\n' + body;
}

function upload(port, fields) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1');
    let reply = '';
    socket.on('connect', () => socket.write(toolRequest(fields)));
    socket.on('data', (d) => { reply += d; });
    socket.on('end', () => resolve(reply));
    socket.on('error', reject);
  });
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'koru_desk_browser_'));
  fs.writeFileSync(path.join(folder, 'accounts.txt'), 'koru_player\n测试账号\n');
  fs.writeFileSync(path.join(folder, 'servers.txt'), '一区,电信大区,10.20.30.40\n二区,网通大区,10.20.31.40\n');
  fs.writeFileSync(path.join(folder, 'desk.ini'), '[desk]\npublic_port=0\nstaff_port=0\ndatabase=sqlite:desk.db\n' +
    'repeat_seconds=0\nsignin_delay_ms=200\ncommand_list_key=BrowserTestKeyBrowserTestKey1234\n');
  const config = path.join(folder, 'desk.ini');
  const added = spawnSync(desk, ['--config', config, '--add-staff', STAFF], { input: PASSWORD + '\n' });
  if (added.status !== 0) fail('adding the staff account: ' + added.stderr);

  const server = spawn(desk, ['--config', config], { stdio: ['ignore', 'ignore', 'pipe'] });
  const ports = await new Promise((resolve, reject) => {
    let log = '';
    const timer = setTimeout(() => reject(new Error('the desk did not start: ' + log)), 20000);
    server.stderr.on('data', (d) => {
      log += d;
      const m = /tool side on [0-9.]+:(\d+), staff page on http:\/\/[0-9.]+:(\d+)\//.exec(log);
      if (m) { clearTimeout(timer); resolve({ tool: Number(m[1]), staff: Number(m[2]) }); }
    });
  });
  const base = 'http://127.0.0.1:' + ports.staff;
  let browser;
  try {
    const reports = [
      { account: 'koru_player', server: '一区', carrier: '电信', description: '晚上很卡 <b>', content: '网络质量: 良好\r\n网络延迟: 低 35毫秒\r\n丢包率: 低 0%\r\n\r\nPING 10.20.30.40\r\n' },
      { account: 'koru_player', server: '一区', carrier: '电信', description: '还好', content: '网络质量: 一般\r\n网络延迟: 中 150毫秒\r\n丢包率: 低 0%\r\n' },
      { account: '测试账号', server: '二区', carrier: '网通', description: '经常掉线，延迟很高', content: '网络质量: 较差\r\n网络延迟: 高 大于500毫秒\r\n丢包率: 高 60%\r\n' },
    ];
    for (const r of reports) check(/\{ret=\d+\}/.test(await upload(ports.tool, r)), 'upload of ' + r.account + ' accepted');

    browser = await puppeteer.launch({
      executablePath: CHROMIUM,
      headless: true,
      userDataDir: path.join(folder, 'chromium'),
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
             '--disable-background-networking', '--disable-component-update', '--disable-sync',
             '--window-size=1280,900'],
    });
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    page.on('pageerror', (e) => fail('script error on the page: ' + e.message));

    await page.goto(base + '/reports');
    check(page.url().endsWith('/login'), 'the list sends a visitor to the sign-in');
    if (shots) await page.screenshot({ path: path.join(shots, 'desk_login.png') });
    await page.type('#name', STAFF);
    await page.type('#password', 'wrong password');
    await Promise.all([page.waitForNavigation(), page.click('#signin')]);
    check((await page.$('#login-error')) !== null, 'a wrong password is refused');
    await page.type('#name', STAFF);
    await page.type('#password', PASSWORD);
    await Promise.all([page.waitForNavigation(), page.click('#signin')]);
    check(page.url().endsWith('/reports'), 'signed in');
    const rows = await page.$$eval('#reports tbody tr', (r) => r.length);
    check(rows === 3, 'the list shows the three reports');
    if (shots) await page.screenshot({ path: path.join(shots, 'desk_reports.png'), fullPage: true });

    await page.type('#filter input[name=account]', '测试账号');
    await page.select('#filter select[name=grade]', '2');
    await Promise.all([page.waitForNavigation(), page.click('#search')]);
    const total = await page.$eval('#total', (e) => e.textContent);
    check(total.includes('共 1 份报告'), 'the filter by account and grade leaves one report: ' + total);

    await Promise.all([page.waitForNavigation(), page.click('#reports tbody tr a')]);
    const description = await page.$eval('#description', (e) => e.textContent);
    check(description === '经常掉线，延迟很高', 'the report page shows the player\'s description');
    const text = await page.$eval('#report-text', (e) => e.textContent);
    check(text.includes('网络延迟: 高 大于500毫秒'), 'the report page shows the report text');
    if (shots) await page.screenshot({ path: path.join(shots, 'desk_report.png'), fullPage: true });

    await page.goto(base + '/overview');
    await page.waitForSelector('#chart-carrier-delay[data-drawn]', { timeout: 15000 });
    const painted = await page.$eval('#chart-carrier-delay', (c) => {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) n++;
      return n;
    });
    check(painted > 500, 'the delay chart by carrier is drawn (' + painted + ' pixels)');
    await page.waitForSelector('#chart-group-poor[data-drawn]', { timeout: 15000 });
    if (shots) await page.screenshot({ path: path.join(shots, 'desk_overview.png'), fullPage: true });

    await page.goto(base + '/reports?server=' + encodeURIComponent('一区'));
    const href = await page.$eval('#export', (a) => a.getAttribute('href'));
    const csv = await page.evaluate(async (h) => (await fetch(h, { credentials: 'same-origin' })).text(), href);
    const lines = csv.trim().split('\r\n');
    check(lines.length === 3 && csv.includes('"koru_player"') && !csv.includes('测试账号'),
      'the export holds the two reports of the filtered list');
  } finally {
    if (browser) await browser.close();
    server.kill('SIGTERM');
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().then(() => { if (!process.exitCode) console.log('staff_page: PASSED'); },
  (e) => { console.error('staff_page: ' + e.message); process.exitCode = 1; });

// What the command-line tool says about a text: the reference the module and the page must match.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

class SulamCli {
  constructor(program) {
    this.program = program;
    this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-web-test-'));
  }

  // The text goes in on standard input as one line (no line end), so that any text works.
  run(args, input) {
    const done = spawnSync(this.program, args, { input: Buffer.from(input, 'latin1'), maxBuffer: 1 << 28 });
    if (done.status !== 0) {
      throw new Error(`sulam ${args.join(' ')} exited with ${done.status}: ${done.stderr}`);
    }
    return done.stdout;
  }

  // `latin` is a string of bytes (each character one byte, as the page hands it to the reader).
  // Standard input holds no line at all for the empty text, so that one goes as an argument.
  line(command, latin) {
    const output = latin === '' ? this.run([command, ''], '') : this.run([command], latin);
    return output.toString('utf8').replace(/\n$/, '');
  }

  // Pasted Unicode (a JavaScript string) in canonical transliteration.
  translit(unicode) {
    const done = spawnSync(this.program, ['translit'], { input: Buffer.from(unicode, 'utf8') });
    return done.stdout.toString('utf8').replace(/\n$/, '');
  }

  // The picture as a string of '0' (white) and '1' (black), row by row.
  render(latin, width, height) {
    const file = path.join(this.scratch, 'picture.pbm');
    this.run(['render', '-', '--width', String(width), '--height', String(height), '-o', file], latin);
    return pbmBits(fs.readFileSync(file), width, height);
  }

  remove() { fs.rmSync(this.scratch, { recursive: true, force: true }); }
}

// A raw PBM (P4): header "P4\n<w> <h>\n", then rows of bits, most significant first, 1 = black.
function pbmBits(data, width, height) {
  const header = /^P4\s+(\d+)\s+(\d+)\s/.exec(data.subarray(0, 64).toString('latin1'));
  if (!header || Number(header[1]) !== width || Number(header[2]) !== height) {
    throw new Error(`not a ${width} x ${height} PBM`);
  }
  const stride = Math.ceil(width / 8);
  const bits = data.subarray(header[0].length);
  let out = '';
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) out += (bits[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
  }
  return out;
}

// RGBA canvas pixels as the same string: black where red is 0.
function rgbaBits(pixels) {
  let out = '';
  for (let i = 0; i < pixels.length; i += 4) out += pixels[i] === 0 ? '1' : '0';
  return out;
}

// Where two pictures differ, in words, for a failure message.
function pictureDifference(actual, expected, width) {
  if (actual.length !== expected.length) return `${actual.length} pixels against ${expected.length}`;
  let count = 0;
  let first = -1;
  for (let i = 0; i < actual.length; ++i) {
    if (actual[i] !== expected[i]) {
      count += 1;
      if (first < 0) first = i;
    }
  }
  return count === 0 ? '' : `${count} pixels differ, the first at (${first % width}, ${Math.floor(first / width)})`;
}

// About `size` characters of vocalised sentences, with every kind of spelling, cut to exactly size.
function longText(size) {
  const words = ['bis#####mi', '[@l]llaAHi', 'kitaabun', 'qaala^Q', 'yaumu', 'bba~', '12,345', '(nuurun)',
    'wa', '[@l]ssamaawaati', "'alaY", 'kk_h', '{sy}', 'x', '@ilaY', 'muhammadun.'];
  let text = '';
  for (let i = 0; text.length < size; ++i) text += `${words[(i * 7) % words.length]} `;
  return text.slice(0, size);
}

module.exports = { SulamCli, rgbaBits, pictureDifference, longText };

// run_cases.js: many runs of a program built for Node as a module factory
// (emscripten's MODULARIZE) in one Node process. The module is compiled once;
// each case is a new instance of it, so no memory, file table or runtime
// state passes from one case to the next. Each runs in its own folder, its
// standard output and error go to its own file together, in the order they
// are written (as a shell's `>FILE 2>&1` makes them), and its exit status to
// another file.
//
//   node --no-experimental-fetch run_cases.js PROGRAM.js CASES.json
//
// CASES.json: [{"folder": F, "arguments": [...], "output": O, "status": S}, ...]
// A run that ends in a trap or an abort has status 1 and the exception at the
// end of its output, as a Node process of its own gives. The runner's own
// status is 0 once every case has its two files.
'use strict';

const fs = require('fs');
const path = require('path');

const [programFile, casesFile] = process.argv.slice(2);
if (!programFile || !casesFile) {
  process.stderr.write('usage: node run_cases.js PROGRAM.js CASES.json\n');
  process.exit(2);
}
const program = path.resolve(programFile);
const factory = require(program);
const compiled = new WebAssembly.Module(fs.readFileSync(program.replace(/\.js$/, '.wasm')));
const cases = JSON.parse(fs.readFileSync(casesFile, 'utf8'));
const start = process.cwd();

// The case's exit status, or null when the program never ended. The
// instance has descriptors of its own, which it closes as it exits: its
// standard input /dev/null, its standard output and error two descriptors
// appending to the case's output file.
function run(c) {
  let status = null;
  const streams = [fs.openSync('/dev/null', 'r'), fs.openSync(c.output, 'a'), fs.openSync(c.output, 'a')];
  const line = (text) => fs.writeSync(streams[2], text + '\n');
  const module = {
    arguments: c.arguments,
    thisProgram: program,
    // An instance of the one compiled module, made at once: the whole run
    // happens within the factory's call.
    instantiateWasm(imports, receive) {
      const instance = new WebAssembly.Instance(compiled, imports);
      receive(instance, compiled);
      return instance.exports;
    },
    onRuntimeInitialized() {
      streams.forEach((descriptor, i) => { module.FS.streams[i].nfd = descriptor; });
    },
    print: line,
    printErr: line,
    // exit() unwinds the program's stack with the ExitStatus thrown here;
    // anything else ended the run.
    quit(code, reason) {
      status = code;
      if (reason && reason.name === 'ExitStatus') throw reason;
      line('exiting due to exception: ' + (reason && reason.stack ? reason.stack : reason));
    },
  };
  process.chdir(c.folder);
  try {
    factory(module).catch(() => {});
  } finally {
    process.chdir(start);
    // Those a run that did not exit left open.
    for (const descriptor of streams) {
      try {
        fs.closeSync(descriptor);
      } catch (e) {
        if (e.code !== 'EBADF') throw e;
      }
    }
  }
  return status;
}

for (const c of cases) {
  fs.writeFileSync(c.output, '');
  let status;
  try {
    status = run(c);
  } catch (e) {
    fs.appendFileSync(c.output, 'the runner: ' + (e && e.stack ? e.stack : e) + '\n');
    status = null;
  }
  fs.writeFileSync(c.status, status === null ? 'none\n' : status + '\n');
}

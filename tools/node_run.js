// After a program's module factory (emscripten's MODULARIZE): the script
// started by Node itself, not loaded with require(), runs the program once
// with the command line's arguments, its output and exit status the process's.
if (typeof module === 'object' && require.main === module) module.exports();

// Timing peer for bench/nc_peer.sh: reads an NC program with the npm package
// gcode-toolpath (installed by the script into a scratch folder outside the
// repository) through its loadFromFileSync, keeping every segment in memory
// as the package's documentation shows, and prints the time and counts.
//
//   node nc_peer.js PROGRAM
const Toolpath = require('gcode-toolpath');

const file = process.argv[2];
const segments = [];
const toolpath = new Toolpath({
  position: { x: 0, y: 0, z: 200 },
  addLine: (modal, v1, v2) => {
    segments.push({ motion: modal.motion, v1: v1, v2: v2 });
  },
  addArcCurve: (modal, v1, v2, v0) => {
    segments.push({ motion: modal.motion, v1: v1, v2: v2, v0: v0 });
  },
});
const start = process.hrtime.bigint();
toolpath.loadFromFileSync(file, () => {});
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`peer read ${file}: ${segments.length} segments, ${seconds.toFixed(3)} s`);

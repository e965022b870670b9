// The little of WASI that Kavrel's WebAssembly modules use, for a browser (and node): the
// arguments, standard streams held in memory, a few files given by name under "/", the clock,
// and the exit status. Everything else answers "not supported".

const errno = { success: 0, badf: 8, inval: 28, isdir: 31, noent: 44, nosys: 52, notdir: 54, spipe: 70 };
const filetype = { unknown: 0, directory: 3, regularFile: 4 };
const allRights = 0x1fffffffn;
const preopenFd = 3;

class Exit {
  constructor(status) { this.status = status; }
}

function joined(chunks) {
  const size = chunks.reduce((n, c) => n + c.length, 0);
  const out = new Uint8Array(size);
  let at = 0;
  for (const c of chunks) { out.set(c, at); at += c.length; }
  return out;
}

class System {
  // hooks: the module's own imports ("kavrel" ones, such as progress), each a function.
  constructor({ args = [], stdin = new Uint8Array(), files = {}, hooks = {} } = {}) {
    this.hooks = hooks;
    const encoder = new TextEncoder();
    this.args = args.map((a) => encoder.encode(`${a}\0`));
    this.files = new Map(Object.entries(files).map(([name, bytes]) => [name.replace(/^\/+/, ''), bytes]));
    this.open = new Map([[0, { bytes: stdin, at: 0 }], [1, { chunks: [] }], [2, { chunks: [] }]]);
    this.nextFd = preopenFd + 1;
    this.memory = null;
  }

  view() { return new DataView(this.memory.buffer); }
  bytes() { return new Uint8Array(this.memory.buffer); }
  output(fd) { return joined(this.open.get(fd).chunks); }

  imports(module) {
    const own = {
      args_sizes_get: (countPtr, sizePtr) => {
        this.view().setUint32(countPtr, this.args.length, true);
        this.view().setUint32(sizePtr, this.args.reduce((n, a) => n + a.length, 0), true);
        return errno.success;
      },
      args_get: (argvPtr, bufPtr) => {
        let at = bufPtr;
        this.args.forEach((a, i) => {
          this.view().setUint32(argvPtr + 4 * i, at, true);
          this.bytes().set(a, at);
          at += a.length;
        });
        return errno.success;
      },
      environ_sizes_get: (countPtr, sizePtr) => {
        this.view().setUint32(countPtr, 0, true);
        this.view().setUint32(sizePtr, 0, true);
        return errno.success;
      },
      environ_get: () => errno.success,
      clock_time_get: (_id, _precision, timePtr) => {
        this.view().setBigUint64(timePtr, BigInt(Math.round(performance.now() * 1e6)), true);
        return errno.success;
      },
      random_get: (ptr, size) => {
        crypto.getRandomValues(new Uint8Array(this.memory.buffer, ptr, size));
        return errno.success;
      },
      fd_write: (fd, iovs, count, writtenPtr) => {
        const file = this.open.get(fd);
        if (!file || !file.chunks) return errno.badf;
        let written = 0;
        for (let i = 0; i < count; ++i) {
          const base = this.view().getUint32(iovs + 8 * i, true);
          const size = this.view().getUint32(iovs + 8 * i + 4, true);
          file.chunks.push(this.bytes().slice(base, base + size));
          written += size;
        }
        this.view().setUint32(writtenPtr, written, true);
        return errno.success;
      },
      fd_read: (fd, iovs, count, readPtr) => {
        const file = this.open.get(fd);
        if (!file || !file.bytes) return errno.badf;
        let read = 0;
        for (let i = 0; i < count; ++i) {
          const base = this.view().getUint32(iovs + 8 * i, true);
          const size = this.view().getUint32(iovs + 8 * i + 4, true);
          const piece = file.bytes.subarray(file.at, file.at + size);
          this.bytes().set(piece, base);
          file.at += piece.length;
          read += piece.length;
          if (piece.length < size) break;
        }
        this.view().setUint32(readPtr, read, true);
        return errno.success;
      },
      fd_seek: (fd, offset, whence, resultPtr) => {
        const file = this.open.get(fd);
        if (!file || !file.bytes || fd <= 2) return file ? errno.spipe : errno.badf;
        const base = [0, file.at, file.bytes.length][whence];
        if (base === undefined) return errno.inval;
        file.at = Math.max(0, base + Number(offset));
        this.view().setBigUint64(resultPtr, BigInt(file.at), true);
        return errno.success;
      },
      fd_close: (fd) => {
        if (fd > preopenFd) this.open.delete(fd);
        return errno.success;  // the standard streams stay readable by the caller
      },
      fd_fdstat_get: (fd, statPtr) => {
        const file = this.open.get(fd);
        if (!file && fd !== preopenFd) return errno.badf;
        const type = fd === preopenFd ? filetype.directory : fd > preopenFd ? filetype.regularFile : filetype.unknown;
        const v = this.view();
        v.setUint8(statPtr, type);
        v.setUint16(statPtr + 2, 0, true);
        v.setBigUint64(statPtr + 8, allRights, true);
        v.setBigUint64(statPtr + 16, allRights, true);
        return errno.success;
      },
      fd_fdstat_set_flags: () => errno.success,
      fd_filestat_get: (fd, statPtr) => {
        const file = this.open.get(fd);
        if (!file && fd !== preopenFd) return errno.badf;
        this.filestat(statPtr, fd === preopenFd ? filetype.directory : filetype.regularFile,
                      file && file.bytes ? file.bytes.length : 0);
        return errno.success;
      },
      fd_prestat_get: (fd, prestatPtr) => {
        if (fd !== preopenFd) return errno.badf;
        this.view().setUint8(prestatPtr, 0);
        this.view().setUint32(prestatPtr + 4, 1, true);
        return errno.success;
      },
      fd_prestat_dir_name: (fd, pathPtr, size) => {
        if (fd !== preopenFd || size < 1) return errno.badf;
        this.bytes()[pathPtr] = 0x2f;  // "/"
        return errno.success;
      },
      path_open: (dirFd, _dirFlags, pathPtr, pathSize, _oflags, _base, _inheriting, _fdFlags, fdPtr) => {
        if (dirFd !== preopenFd) return errno.badf;
        const name = new TextDecoder().decode(this.bytes().subarray(pathPtr, pathPtr + pathSize));
        if (name === '' || name === '.') return errno.isdir;
        const bytes = this.files.get(name);
        if (!bytes) return errno.noent;
        const fd = this.nextFd++;
        this.open.set(fd, { bytes, at: 0 });
        this.view().setUint32(fdPtr, fd, true);
        return errno.success;
      },
      path_filestat_get: (dirFd, _flags, pathPtr, pathSize, statPtr) => {
        if (dirFd !== preopenFd) return errno.badf;
        const name = new TextDecoder().decode(this.bytes().subarray(pathPtr, pathPtr + pathSize));
        const bytes = this.files.get(name);
        if (!bytes) return errno.noent;
        this.filestat(statPtr, filetype.regularFile, bytes.length);
        return errno.success;
      },
      proc_exit: (status) => { throw new Exit(status); },
      sched_yield: () => errno.success,
    };
    const wanted = {};
    const hooks = {};
    for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
      if (from === 'wasi_snapshot_preview1' && kind === 'function')
        wanted[name] = own[name] ?? (() => errno.nosys);
      else if (from === 'kavrel' && kind === 'function')
        hooks[name] = this.hooks[name] ?? (() => {});
    }
    return { wasi_snapshot_preview1: wanted, kavrel: hooks };
  }

  filestat(ptr, type, size) {
    const v = this.view();
    for (let k = 0; k < 64; k += 8) v.setBigUint64(ptr + k, 0n, true);
    v.setUint8(ptr + 16, type);
    v.setBigUint64(ptr + 24, 1n, true);
    v.setBigUint64(ptr + 32, BigInt(size), true);
  }
}

// Runs kavrel-calc as a process: a command module by its _start, or the page's reactor module
// by its kavrel_command, each on a fresh instance, so no state is left from one run to the
// next. Gives the exit status and both output streams.
export function runCommand(module, { args = [], stdin, files, hooks } = {}) {
  const system = new System({ args: ['kavrel-calc', ...args], stdin, files, hooks });
  const instance = new WebAssembly.Instance(module, system.imports(module));
  system.memory = instance.exports.memory;
  let status = 0;
  try {
    if (instance.exports._start) {
      instance.exports._start();
    } else {
      instance.exports._initialize();
      status = instance.exports.kavrel_command();
    }
  } catch (error) {
    if (!(error instanceof Exit)) throw error;
    status = error.status;
  }
  return { status, stdout: system.output(1), stderr: system.output(2) };
}

// Starts a reactor module (one with _initialize) and gives its exports, to be called directly.
// Asynchronous, as a browser's main thread may not instantiate a large module synchronously.
export async function startReactor(module) {
  const system = new System();
  const instance = await WebAssembly.instantiate(module, system.imports(module));
  system.memory = instance.exports.memory;
  instance.exports._initialize?.();
  return instance.exports;
}

// Fetches and compiles a module; streaming where the host names it application/wasm, as
// compileStreaming needs, and from the whole body on a host that gives another type.
export async function compileModule(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  if ((response.headers.get('Content-Type') ?? '').startsWith('application/wasm'))
    return WebAssembly.compileStreaming(response);
  return WebAssembly.compile(await response.arrayBuffer());
}

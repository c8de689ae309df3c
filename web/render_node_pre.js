// kansu-render.js's changes to emscripten's file system over node (NODERAWFS), made once the
// runtime is up and before main runs.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var nodeFs = fs;

  // Names are bytes, as on the system: a C string reaches node as a Buffer of exactly its bytes,
  // and what node gives back (a link's target, the current folder) reaches C the same way. In
  // between, emscripten's path code handles them as strings of one character a byte (latin1),
  // where '/' and '.' are themselves; a name that is not UTF-8 is never decoded with
  // replacement.
  function bytesOf(text) {
    return typeof text == 'string' ? Buffer.from(text, 'latin1') : text;
  }
  function textOf(bytes) {
    return Buffer.isBuffer(bytes) ? bytes.toString('latin1') : bytes;
  }
  function cString(pointer) {
    var end = pointer;
    while (HEAPU8[end]) ++end;
    return Buffer.from(HEAPU8.buffer, pointer, end - pointer).toString('latin1');
  }
  // Node's errors as the program's errno values, as emscripten reports them.
  function reportingErrno(call) {
    return function() {
      try {
        return call.apply(this, arguments);
      } catch (e) {
        if (e && e.code && !(e instanceof FS.ErrnoError)) {
          throw new FS.ErrnoError(ERRNO_CODES[e.code] || ERRNO_CODES.EIO);
        }
        throw e;
      }
    };
  }
  SYSCALLS.getStr = cString;
  var byteFs = Object.create(nodeFs);
  ['accessSync', 'chmodSync', 'chownSync', 'existsSync', 'lchownSync', 'lstatSync', 'mkdirSync',
   'openSync', 'readFileSync', 'rmdirSync', 'statSync', 'truncateSync', 'unlinkSync', 'utimesSync',
   'writeFileSync'].forEach(function(name) {
    byteFs[name] = function(path) {
      var rest = Array.prototype.slice.call(arguments, 1);
      return nodeFs[name].apply(nodeFs, [bytesOf(path)].concat(rest));
    };
  });
  ['copyFileSync', 'linkSync', 'renameSync', 'symlinkSync'].forEach(function(name) {
    byteFs[name] = function(from, to) {
      var rest = Array.prototype.slice.call(arguments, 2);
      return nodeFs[name].apply(nodeFs, [bytesOf(from), bytesOf(to)].concat(rest));
    };
  });
  byteFs.readlinkSync = function(path) {
    return textOf(nodeFs.readlinkSync(bytesOf(path), {encoding: 'buffer'}));
  };
  byteFs.realpathSync = function(path) {
    return textOf(nodeFs.realpathSync(bytesOf(path), {encoding: 'buffer'}));
  };
  byteFs.readdirSync = function(path) {
    return nodeFs.readdirSync(bytesOf(path), {encoding: 'buffer'}).map(textOf);
  };
  fs = byteFs;

  // The current folder's bytes: node decodes its name as UTF-8 with replacement, so on Linux it is
  // read from /proc as long as it is the same folder.
  FS.cwd = reportingErrno(function() {
    var decoded = process.cwd();
    try {
      var link = nodeFs.readlinkSync('/proc/self/cwd', {encoding: 'buffer'});
      if (link.toString() === decoded) return textOf(link);
    } catch (e) {
    }
    return textOf(Buffer.from(decoded));
  });
  // Node changes folders only by a name in UTF-8; any other goes through the opened folder.
  FS.chdir = reportingErrno(function(path) {
    var bytes = bytesOf(path);
    var decoded = bytes.toString();
    if (Buffer.from(decoded).equals(bytes)) {
      process.chdir(decoded);
      return;
    }
    var folder = nodeFs.openSync(bytes, nodeFs.constants.O_RDONLY | nodeFs.constants.O_DIRECTORY);
    try {
      process.chdir('/proc/self/fd/' + folder);
    } finally {
      nodeFs.closeSync(folder);
    }
  });
  SYSCALLS.doReadlink = function(path, buffer, size) {
    if (size <= 0) return -28;  // EINVAL
    var target = bytesOf(FS.readlink(path));
    var length = Math.min(size, target.length);
    HEAPU8.set(target.subarray(0, length), buffer);
    return length;
  };

  // Opening: the whole name as given (emscripten would cut every part of it to 255 bytes, so
  // that a name too long opened another file or none, instead of failing as the system does),
  // and a pipe, a FIFO, a terminal or a socket read and written where it stands (emscripten would
  // pass a position for every file it opened, and node would fail with ESPIPE).
  FS.open = reportingErrno(function(path, flags, mode, suggestFD) {
    if (typeof flags == 'string') flags = VFS.modeStringToFlags(flags);
    var nfd = byteFs.openSync(path, NODEFS.flagsForNode(flags), mode);
    var stat;
    try {
      stat = nodeFs.fstatSync(nfd);
      if ((flags & 65536) && !stat.isDirectory()) {  // O_DIRECTORY
        throw new FS.ErrnoError(ERRNO_CODES.ENOTDIR);
      }
    } catch (e) {
      nodeFs.closeSync(nfd);
      throw e;
    }
    var fd = suggestFD != null ? suggestFD : FS.nextfd(nfd);
    var stream = {
      fd: fd, nfd: nfd, position: 0, path: path, flags: flags,
      node: {id: stat.ino, mode: stat.mode, node_ops: NODERAWFS, path: path},
      seekable: !(stat.isFIFO() || stat.isCharacterDevice() || stat.isSocket())
    };
    FS.streams[fd] = stream;
    return stream;
  });

  // The descriptors the program inherited beyond the standard three (a shell's 3>file, for
  // /dev/fd/3 and /proc/self/fd/3): the same numbers as in the process, written where they stand,
  // found when first used and never closed (node has descriptors of its own among them).
  var getStream = FS.getStream;
  FS.getStream = function(fd) {
    var stream = getStream.apply(this, arguments);
    if (stream || fd < 3 || fd !== (fd | 0)) return stream;
    try {
      nodeFs.fstatSync(fd);
    } catch (e) {
      return stream;
    }
    // Opened for reading and writing (2, O_RDWR): node cannot tell which it was, and the system
    // refuses a write to one opened for reading.
    FS.streams[fd] = {fd: fd, nfd: fd, position: 0, path: '', flags: 2, seekable: false,
                      inherited: true};
    return FS.streams[fd];
  };
  var close = FS.close;
  FS.close = function(stream) {
    if (stream && stream.inherited) {
      FS.closeStream(stream.fd);
      return;
    }
    return close.apply(this, arguments);
  };
  // A relative name stays relative (node resolves it from the same current folder), so that a
  // path the system accepts is not made longer than the system's limit by joining it to the
  // current folder's.
  var calculateAt = SYSCALLS.calculateAt;
  SYSCALLS.calculateAt = function(dirfd, path) {
    if (dirfd === -100 && path && path[0] !== '/') return path;  // AT_FDCWD
    return calculateAt.apply(this, arguments);
  };

  // The arguments' bytes as the system gave them: node has only their decoding as UTF-8, with
  // replacement. On Linux /proc has them; they are taken when they decode to exactly the
  // arguments node gives, and otherwise (elsewhere, or a name changed since) node's are encoded
  // again as before.
  function argumentBytes(given) {
    try {
      var all = nodeFs.readFileSync('/proc/self/cmdline');
      var parts = [];
      var start = 0;
      for (var i = 0; i < all.length; ++i) {
        if (all[i] === 0) {
          parts.push(all.subarray(start, i));
          start = i + 1;
        }
      }
      if (start < all.length) parts.push(all.subarray(start));
      if (parts.length >= given.length) {
        var last = parts.slice(parts.length - given.length);
        if (last.every(function(bytes, i) { return bytes.toString() === given[i]; })) return last;
      }
    } catch (e) {
    }
    return given.map(function(text) { return Buffer.from(text); });
  }
  function bytesOnStack(bytes) {
    var pointer = stackAlloc(bytes.length + 1);
    HEAPU8.set(bytes, pointer);
    HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  }
  // emscripten's callMain, with the arguments as bytes.
  callMain = function(args) {
    var bytes = argumentBytes(args || []);
    var argc = bytes.length + 1;
    var argv = stackAlloc((argc + 1) * 4);
    HEAP32[argv >> 2] = allocateUTF8OnStack(thisProgram);
    for (var i = 1; i < argc; i++) HEAP32[(argv >> 2) + i] = bytesOnStack(bytes[i - 1]);
    HEAP32[(argv >> 2) + argc] = 0;
    try {
      var ret = Module['_main'](argc, argv);
      exit(ret, true);
      return ret;
    } catch (e) {
      return handleException(e);
    } finally {
      calledMain = true;
    }
  };

  // A picture's temporary file is removed if the program ends while it exists. Node cannot run a
  // signal listener while the WebAssembly runs, so a watcher (a shell, which starts at once) is
  // told, through a pipe written at once, the temporary file that exists now; when the pipe
  // closes (the program ended, by a signal or any other way) it removes the one still named. The
  // watcher starts with the first temporary file, in a session of its own (a terminal's Ctrl-C
  // or hang-up does not reach it), and holds none of the program's standard streams.
  //
  // Each line it reads names the file, or is empty for none: the path in parts of at most about
  // 2 KiB (so that a path longer than the system takes is reached folder by folder), separated by
  // spaces, every byte written as printf's \ooo. The last part is the name, the others folders.
  var WATCHER = [
    'set -f',
    'named=',
    'while IFS= read -r line; do named=$line; done',
    '[ -n "$named" ] || exit 0',
    'set -- $named',
    'while [ $# -gt 1 ]; do',
    '  folder=$(printf "$1/") && cd -P -- "$folder" || exit 0',
    '  shift',
    'done',
    'name=$(printf "$1/") && rm -f -- "${name%/}"'
  ].join('\n');
  var watcher = null;
  var watched = '';
  function startWatcher() {
    try {
      var child = require('child_process').spawn('/bin/sh', ['-c', WATCHER], {
        detached: true,
        stdio: ['pipe', 'ignore', 'ignore']
      });
      child.on('error', function() {});
      child.unref();
      var fd = child.stdin && child.stdin._handle && child.stdin._handle.fd;
      if (typeof fd == 'number' && fd >= 0) {
        child.stdin.unref();
        return {fd: fd};
      }
    } catch (e) {
    }
    return {fd: -1};
  }
  function watcherLine(path) {
    var folders = path.split('/');
    var name = folders.pop();
    var parts = [];
    var part = '/';
    folders.forEach(function(folder) {
      if (!folder) return;
      if (part.length + folder.length > 2048) {
        parts.push(part);
        part = '';
      }
      part += (part && part !== '/' ? '/' : '') + folder;
    });
    if (part) parts.push(part);
    parts.push(name);
    return parts.map(function(text) {
      return text.replace(/[^]/g, function(c) {
        return '\\' + ('00' + c.charCodeAt(0).toString(8)).slice(-3);
      });
    }).join(' ');
  }
  function tellWatcher(line) {
    var bytes = Buffer.from(line + '\n');
    var sent = 0;
    while (sent < bytes.length && watcher.fd >= 0) {
      try {
        sent += nodeFs.writeSync(watcher.fd, bytes, sent);
      } catch (e) {
        if (e.code !== 'EAGAIN') watcher.fd = -1;  // no watcher: the write goes on without one
      }
    }
  }
  Module['temporaryFileChanged'] = function(name) {
    var path = name ? cString(name) : '';
    if (path && path[0] !== '/') path = FS.cwd() + '/' + path;
    if (path === watched) return;
    if (!watcher) {
      if (!path) return;
      watcher = startWatcher();
    }
    watched = path;
    tellWatcher(path ? watcherLine(path) : '');
  };

  // Over a file-size limit a write fails with EFBIG and is reported, instead of the signal ending
  // the process (a listener makes node catch the signal).
  process.on('SIGXFSZ', function() {});
});


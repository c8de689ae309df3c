// kansu-render.js's changes to emscripten's file system over node (NODERAWFS), made once the
// runtime is up and before main runs: the program sees the process it runs in (its id, its user,
// the descriptors it was given) and the machine's files as the system gives them.

// The descriptors the program was given beyond the standard three (a shell's 3>file), taken as
// the script starts. Node has opened its own by then (its event loops, their wake-up pipes) and
// marked every descriptor close-on-exec, so they are told apart by what they are: node's are
// kernel objects with no file behind them (anon_inode: epoll, eventfd, io_uring) and pipes whose
// two ends it holds itself; none of them is ever the program's to write. Without /proc nothing
// tells them apart, and none is.
var kansuInheritedDescriptors = (function() {
  var nodeFs = require('fs');
  var targets = new Map();
  try {
    nodeFs.readdirSync('/proc/self/fd').forEach(function(name) {
      var fd = Number(name);
      if (!(fd >= 3) || String(fd) === process.env['NODE_CHANNEL_FD']) return;
      try {
        targets.set(fd, nodeFs.readlinkSync('/proc/self/fd/' + fd, 'latin1'));
      } catch (e) {
        // Closed again (the listing's own folder).
      }
    });
  } catch (e) {
  }
  var seen = new Map();
  targets.forEach(function(target) {
    seen.set(target, (seen.get(target) || 0) + 1);
  });
  var found = new Set();
  targets.forEach(function(target, fd) {
    if (target.startsWith('anon_inode:')) return;
    if (/^pipe:\[/.test(target) && seen.get(target) > 1) return;
    found.add(fd);
  });
  return found;
})();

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
  // read from /proc as long as it is the same folder. A folder whose name is longer than the
  // system's limit for a path is named as the C library names it, walking up from it folder by
  // folder, each found in its parent by its device and inode.
  function folderWalkedUp() {
    var constants = nodeFs.constants;
    var here = nodeFs.openSync('.', constants.O_RDONLY | constants.O_DIRECTORY);
    var names = [];
    try {
      var stat = nodeFs.fstatSync(here, {bigint: true});
      for (;;) {
        var parent = nodeFs.openSync('/proc/self/fd/' + here + '/..',
                                     constants.O_RDONLY | constants.O_DIRECTORY);
        var parentStat = nodeFs.fstatSync(parent, {bigint: true});
        nodeFs.closeSync(here);
        here = parent;
        if (parentStat.dev === stat.dev && parentStat.ino === stat.ino) break;  // the root
        var inParent = '/proc/self/fd/' + parent + '/';
        var name = nodeFs.readdirSync(inParent, {encoding: 'buffer'}).find(function(entry) {
          try {
            var entryStat = nodeFs.lstatSync(Buffer.concat([Buffer.from(inParent), entry]),
                                             {bigint: true});
            return entryStat.dev === stat.dev && entryStat.ino === stat.ino;
          } catch (e) {
            return false;
          }
        });
        if (!name) throw new FS.ErrnoError(ERRNO_CODES.ENOENT);
        names.unshift(name);
        stat = parentStat;
      }
    } finally {
      nodeFs.closeSync(here);
    }
    return textOf(Buffer.concat([Buffer.from('/')].concat(names.map(function(name, i) {
      return i ? Buffer.concat([Buffer.from('/'), name]) : name;
    }))));
  }
  FS.cwd = reportingErrno(function() {
    var decoded;
    try {
      decoded = process.cwd();
    } catch (e) {
      if (e.code !== 'ERANGE' && e.code !== 'ENAMETOOLONG') throw e;
      return folderWalkedUp();
    }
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
    // A pipe, socket or other object with no name of its own reached through /proc (/dev/./fd/N):
    // one of node's own is not there for the program, as it would not be in a process of its own.
    if (!stat.isFile() && !stat.isDirectory() && !stat.isCharacterDevice() &&
        !stat.isBlockDevice() && isNodesOwn(stat, nfd)) {
      nodeFs.closeSync(nfd);
      throw new FS.ErrnoError(ERRNO_CODES.ENOENT);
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

  // Whether an object the program opened is one that node or its runtime holds for itself.
  function isNodesOwn(stat, opened) {
    var ours = new Set([opened]);
    FS.streams.forEach(function(stream) {
      if (stream) ours.add(stream.nfd);
    });
    var names;
    try {
      names = nodeFs.readdirSync('/proc/self/fd');
    } catch (e) {
      return false;
    }
    return names.some(function(name) {
      var fd = Number(name);
      if (ours.has(fd) || fd < 3 || kansuInheritedDescriptors.has(fd)) return false;
      try {
        var held = nodeFs.fstatSync(fd);
        return held.dev === stat.dev && held.ino === stat.ino;
      } catch (e) {
        return false;
      }
    });
  }

  // How a descriptor the program was given is open (read, write or both; appending), as the
  // system says (/proc/self/fdinfo); without it, for reading and writing, and the system refuses a
  // write to one opened for reading.
  function accessFlags(fd) {
    try {
      var info = nodeFs.readFileSync('/proc/self/fdinfo/' + fd, 'latin1');
      var flags = /^flags:\s*([0-7]+)/m.exec(info);
      if (flags) return parseInt(flags[1], 8) & (3 | 1024);  // O_ACCMODE, O_APPEND
    } catch (e) {
    }
    return 2;  // O_RDWR
  }
  // The standard streams as they are open (`0<>file` is open for writing too).
  var createStandardStreams = FS.createStandardStreams;
  FS.createStandardStreams = function() {
    createStandardStreams.apply(this, arguments);
    for (var fd = 0; fd < 3; ++fd) {
      if (FS.streams[fd]) FS.streams[fd].flags = accessFlags(fd);
    }
  };

  // The descriptors the program was given beyond the standard three (a shell's 3>file, for
  // /dev/fd/3 and /proc/self/fd/3): the same numbers as in the process, written where they stand,
  // found when first used and never closed. Any other number is not open for the program.
  var getStream = FS.getStream;
  FS.getStream = function(fd) {
    var stream = getStream.apply(this, arguments);
    if (stream || !kansuInheritedDescriptors.has(fd)) return stream;
    try {
      nodeFs.fstatSync(fd);
    } catch (e) {
      return stream;
    }
    FS.streams[fd] = {fd: fd, nfd: fd, position: 0, path: '', flags: accessFlags(fd),
                      seekable: false, inherited: true};
    return FS.streams[fd];
  };
  // Calls on a descriptor reach the one the system gave (emscripten would use its own number, or
  // the name the file was opened by).
  function nodeDescriptor(fd) {
    var stream = FS.getStream(fd);
    if (!stream) throw new FS.ErrnoError(ERRNO_CODES.EBADF);
    return stream.nfd;
  }
  FS.fchmod = reportingErrno(function(fd, mode) {
    nodeFs.fchmodSync(nodeDescriptor(fd), mode);
  });
  FS.fchown = reportingErrno(function(fd, uid, gid) {
    nodeFs.fchownSync(nodeDescriptor(fd), uid, gid);
  });
  // Whether the system can be asked about a name relative to an open folder through /proc
  // (/proc/self/fd/N/NAME), as the C library's calls relative to a descriptor ask it.
  var byDescriptor = false;
  try {
    byDescriptor = nodeFs.statSync('/proc/self/fd').isDirectory();
  } catch (e) {
  }

  // A relative name stays relative (node resolves it from the same current folder), so that a
  // path the system accepts is not made longer than the system's limit by joining it to the
  // current folder's. A name relative to an open folder is found in that folder, whatever its
  // path is now and however long it is (/proc/self/fd/N/NAME), as the system's calls relative to a
  // descriptor find it.
  var calculateAt = SYSCALLS.calculateAt;
  SYSCALLS.calculateAt = function(dirfd, path) {
    if (path && path[0] === '/') return path;
    if (dirfd === -100) {  // AT_FDCWD
      if (path) return path;
    } else if (path && byDescriptor) {
      return '/proc/self/fd/' + nodeDescriptor(dirfd) + '/' + path;
    }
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
  // signal listener while the WebAssembly runs, so a watcher is told, through a pipe written at
  // once, the name of the temporary file that exists now in a folder it holds open; when the pipe
  // closes (the program ended, by a signal, even SIGKILL, or any other way) it removes the one
  // still named, relative to that folder. The watcher is node itself (the same executable, by its
  // own path) running a few lines given here, in a session of its own (a terminal's Ctrl-C or
  // hang-up does not reach it), from the root folder, with an empty environment: it runs nothing
  // it finds (no shell, no PATH, no folder changed to by name), and it holds none of the program's
  // standard streams. One starts for each folder a temporary file is made in (a few a run).
  //
  // The pipe carries messages of a 32-bit length (little-endian) and that many bytes: a name in
  // the folder (never empty, no '/', at most 255 bytes), or nothing for none.
  var WATCHER = [
    '"use strict";',
    'var fs = require("fs");',
    'var named = null, pending = Buffer.alloc(0), broken = false;',
    'function valid(name) {',
    '  return name.length > 0 && name.length <= 255 && name.indexOf(47) < 0 && name.indexOf(0) < 0 &&',
    '      name.toString("latin1") !== "." && name.toString("latin1") !== "..";',
    '}',
    'process.stdin.on("data", function (chunk) {',
    '  pending = Buffer.concat([pending, chunk]);',
    '  while (!broken && pending.length >= 4) {',
    '    var length = pending.readUInt32LE(0);',
    '    if (length > 255) broken = true;',
    '    if (broken || pending.length < 4 + length) break;',
    '    var name = Buffer.from(pending.subarray(4, 4 + length));',
    '    named = length && valid(name) ? name : null;',
    '    pending = pending.subarray(4 + length);',
    '  }',
    '});',
    'function end() {',
    '  if (named && !broken) {',
    '    try { fs.unlinkSync(Buffer.concat([Buffer.from("/proc/self/fd/3/"), named])); } catch (e) {}',
    '  }',
    '  process.exit(0);',
    '}',
    'process.stdin.on("end", end);',
    'process.stdin.on("error", end);'
  ].join('\n');
  var watcher = null;
  function startWatcher(folder) {
    try {
      var child = require('child_process').spawn(process.execPath, ['-e', WATCHER], {
        cwd: '/',
        env: {},
        detached: true,
        stdio: ['pipe', 'ignore', 'ignore', folder]
      });
      child.on('error', function() {});
      child.unref();
      var fd = child.stdin && child.stdin._handle && child.stdin._handle.fd;
      if (typeof fd == 'number' && fd >= 0) {
        child.stdin.unref();
        return {fd: fd, folder: folder, child: child};
      }
    } catch (e) {
    }
    return {fd: -1, folder: folder, child: null};
  }
  function tellWatcher(name) {
    var message = Buffer.alloc(4 + name.length);
    message.writeUInt32LE(name.length, 0);
    name.copy(message, 4);
    var sent = 0;
    while (sent < message.length && watcher.fd >= 0) {
      try {
        sent += nodeFs.writeSync(watcher.fd, message, sent);
      } catch (e) {
        if (e.code !== 'EAGAIN') watcher.fd = -1;  // no watcher: the write goes on without one
      }
    }
  }
  Module['temporaryFileChanged'] = function(folder, name) {
    if (name) {
      var stream = FS.getStream(folder);
      if (!stream) return;
      if (watcher && watcher.folder !== stream.nfd) Module['temporaryFileChanged'](folder, 0);
      if (!watcher) watcher = startWatcher(stream.nfd);
      tellWatcher(Buffer.from(cString(name), 'latin1'));
    } else if (watcher) {
      // Told that none exists, the watcher ends without removing anything.
      tellWatcher(Buffer.alloc(0));
      if (watcher.child) watcher.child.stdin.destroy();
      watcher = null;
    }
  };

  // Over a file-size limit a write fails with EFBIG and is reported, instead of the signal ending
  // the process (a listener makes node catch the signal).
  process.on('SIGXFSZ', function() {});
});


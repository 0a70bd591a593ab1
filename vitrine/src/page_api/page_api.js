// The framework's page API: window.__VITRINE__. The web process extension
// evaluates this function expression in each window's top document when its
// window object is made, before any of the document's own scripts, and
// calls it with the native invoke. So the built-ins captured here are the
// engine's own, and the native function is reachable only through this API.
//
// Nothing here is secret: the UI process judges each call by the document
// the engine says made it, so a page that tampers with this API can only
// break its own calls.
(function (nativeInvoke) {
  'use strict';
  if (window.__VITRINE__) {
    return;
  }
  // Bound once, so a page that later replaces Function.prototype.call or a
  // prototype method cannot reroute the API's own calls.
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  var callNative = uncurry(nativeInvoke);
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var then = uncurry(Promise.prototype.then);
  var reject = PromiseCtor.reject.bind(PromiseCtor);
  var hasOwn = uncurry(Object.prototype.hasOwnProperty);
  var ArrayBufferCtor = ArrayBuffer;
  var Uint8ArrayCtor = Uint8Array;
  var isView = ArrayBuffer.isView;
  var bufferOf = uncurry(Object.getOwnPropertyDescriptor(
      Object.getPrototypeOf(Uint8Array.prototype), 'buffer').get);
  var byteOffsetOf = uncurry(Object.getOwnPropertyDescriptor(
      Object.getPrototypeOf(Uint8Array.prototype), 'byteOffset').get);
  var byteLengthOf = uncurry(Object.getOwnPropertyDescriptor(
      Object.getPrototypeOf(Uint8Array.prototype), 'byteLength').get);
  var dataViewBuffer = uncurry(Object.getOwnPropertyDescriptor(DataView.prototype, 'buffer').get);
  var dataViewOffset =
      uncurry(Object.getOwnPropertyDescriptor(DataView.prototype, 'byteOffset').get);
  var dataViewLength =
      uncurry(Object.getOwnPropertyDescriptor(DataView.prototype, 'byteLength').get);
  var DataViewCtor = DataView;
  var freeze = Object.freeze;
  var defineProperty = Object.defineProperty;
  var MapCtor = Map;
  var mapGet = uncurry(Map.prototype.get);
  var mapSet = uncurry(Map.prototype.set);
  var mapDelete = uncurry(Map.prototype.delete);
  var mapForEach = uncurry(Map.prototype.forEach);
  var consoleError = uncurry(console.error);
  var StringCtor = String;

  function errorText(e) {
    if (typeof e === 'string') {
      return e;
    }
    return (e && e.message) ? StringCtor(e.message) : StringCtor(e);
  }

  function settle(reply) {
    var answer = parse(reply);
    if (hasOwn(answer, 'err')) {
      throw answer.err;
    }
    return answer.ok;
  }

  // Raw bytes travel as a Uint8Array over exactly the given range.
  function bytesOf(args) {
    if (args instanceof ArrayBufferCtor) {
      return new Uint8ArrayCtor(args);
    }
    if (args instanceof DataViewCtor) {
      return new Uint8ArrayCtor(dataViewBuffer(args), dataViewOffset(args), dataViewLength(args));
    }
    return new Uint8ArrayCtor(bufferOf(args), byteOffsetOf(args), byteLengthOf(args));
  }

  function invoke(cmd, args) {
    if (typeof cmd !== 'string') {
      return reject('invoke: the command name must be a string');
    }
    var body;
    try {
      if (args instanceof ArrayBufferCtor || isView(args)) {
        body = bytesOf(args);
      } else {
        body = stringify(args === undefined ? {} : args);
      }
    } catch (e) {
      return reject('invoke: arguments cannot be sent: ' + errorText(e));
    }
    if (body === undefined) {
      return reject('invoke: arguments cannot be sent: not a JSON value');
    }
    var sent = new PromiseCtor(function (resolve) {
      callNative(undefined, cmd, body, resolve);
    });
    return then(sent, settle);
  }

  var handlers = new MapCtor();
  var nextHandler = 1;

  function unlisten(event, eventId) {
    mapForEach(handlers, function (entry, id) {
      if (entry.eventId === eventId && entry.event === event) {
        mapDelete(handlers, id);
      }
    });
    return invoke('plugin:event|unlisten', {event: event, eventId: eventId});
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') {
      return reject('listen: the handler must be a function');
    }
    var id = nextHandler++;
    var entry = {event: event, handler: handler, eventId: undefined};
    mapSet(handlers, id, entry);
    return then(invoke('plugin:event|listen', {event: event, handler: id}),
        function (eventId) {
          entry.eventId = eventId;
          return function () {
            return unlisten(event, eventId);
          };
        },
        function (e) {
          mapDelete(handlers, id);
          throw e;
        });
  }

  function once(event, handler) {
    var stop = null;
    return then(listen(event, function (message) {
      if (stop) {
        stop();
      }
      handler(message);
    }), function (unlistenFn) {
      stop = unlistenFn;
      return unlistenFn;
    });
  }

  function deliver(handlerId, message) {
    var entry = mapGet(handlers, handlerId);
    if (!entry || entry.event !== message.event) {
      return;
    }
    try {
      entry.handler(message);
    } catch (e) {
      consoleError(console, e);
    }
  }

  var event = {
    listen: listen,
    once: once,
    unlisten: unlisten,
    emit: function (name, payload) {
      return invoke('plugin:event|emit', {event: name, payload: payload});
    },
    emitTo: function (target, name, payload) {
      return invoke('plugin:event|emit_to', {target: target, event: name, payload: payload});
    },
  };
  defineProperty(event, '__deliver', {value: deliver});

  var api = {
    core: freeze({invoke: invoke}),
    event: freeze(event),
    app: freeze({
      getName: function () { return invoke('plugin:app|name'); },
      getVersion: function () { return invoke('plugin:app|version'); },
      getIdentifier: function () { return invoke('plugin:app|identifier'); },
      getFrameworkVersion: function () { return invoke('plugin:app|vitrine_version'); },
    }),
  };
  defineProperty(window, '__VITRINE__', {value: freeze(api), enumerable: false});
})

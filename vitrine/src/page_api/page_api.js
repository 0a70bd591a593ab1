// The framework's page API: window.__VITRINE__. Injected first into the top
// frame of every document, before any of the page's own scripts, so the
// built-ins captured here are the engine's own.
(function () {
  'use strict';
  if (window.top !== window || window.__VITRINE__) {
    return;
  }
  var KEY = '__VITRINE_INVOKE_KEY__';
  var channel = window.webkit && window.webkit.messageHandlers &&
      window.webkit.messageHandlers.vitrine;
  var postMessage = channel && channel.postMessage;
  var call = Function.prototype.call;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var then = Promise.prototype.then;
  var arrayFrom = Array.from;
  var isView = ArrayBuffer.isView;
  var freeze = Object.freeze;
  var defineProperty = Object.defineProperty;
  var MapCtor = Map;
  var mapGet = Map.prototype.get;
  var mapSet = Map.prototype.set;
  var mapDelete = Map.prototype.delete;
  var mapForEach = Map.prototype.forEach;
  var consoleError = console.error;

  function errorText(e) {
    if (typeof e === 'string') {
      return e;
    }
    return (e && e.message) ? String(e.message) : String(e);
  }

  function settle(reply) {
    var answer = parse(reply);
    if (Object.prototype.hasOwnProperty.call(answer, 'err')) {
      throw answer.err;
    }
    return answer.ok;
  }

  function invoke(cmd, args) {
    if (typeof cmd !== 'string') {
      return PromiseCtor.reject('invoke: the command name must be a string');
    }
    if (!postMessage) {
      return PromiseCtor.reject('invoke: the command bridge is not available here');
    }
    var body = {key: KEY, origin: location.origin, cmd: cmd};
    if (args instanceof ArrayBuffer) {
      args = new Uint8Array(args);
    }
    if (isView(args)) {
      body.bytes = arrayFrom(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
    } else {
      body.args = args === undefined ? {} : args;
    }
    var text;
    try {
      text = stringify(body);
    } catch (e) {
      return PromiseCtor.reject('invoke: arguments cannot be sent: ' + errorText(e));
    }
    var sent = call.call(postMessage, channel, text);
    return call.call(then, sent, settle, function (e) {
      throw errorText(e);
    });
  }

  var handlers = new MapCtor();
  var nextHandler = 1;

  function unlisten(event, eventId) {
    call.call(mapForEach, handlers, function (entry, id) {
      if (entry.eventId === eventId && entry.event === event) {
        call.call(mapDelete, handlers, id);
      }
    });
    return invoke('plugin:event|unlisten', {event: event, eventId: eventId});
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') {
      return PromiseCtor.reject('listen: the handler must be a function');
    }
    var id = nextHandler++;
    var entry = {event: event, handler: handler, eventId: undefined};
    call.call(mapSet, handlers, id, entry);
    return call.call(then, invoke('plugin:event|listen', {event: event, handler: id}),
        function (eventId) {
          entry.eventId = eventId;
          return function () {
            return unlisten(event, eventId);
          };
        },
        function (e) {
          call.call(mapDelete, handlers, id);
          throw e;
        });
  }

  function once(event, handler) {
    var stop = null;
    return call.call(then, listen(event, function (message) {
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
    var entry = call.call(mapGet, handlers, handlerId);
    if (!entry || entry.event !== message.event) {
      return;
    }
    try {
      entry.handler(message);
    } catch (e) {
      call.call(consoleError, console, e);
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
})();

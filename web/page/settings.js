// The supports a user picks (a colour scheme, ふりがな, a text size, sound, the picture kept one
// to one): each is off unless picked, remembered in the browser's storage, and carried by a
// teacher's link when it is shared. A value the opening link carried is in force for this page
// only: the student's own choices stay remembered as they were, and a choice the user makes
// here replaces the link's and is remembered.
//
// The link carries the shared settings that are not off after the picture's part:
//   #v1/S2/graph/160,240?colors=yellow-on-black&ruby=on
// Each support names its values; a key this version does not know, or a value it does not
// know, is left alone, so that a later version's link still opens its picture here.
// Owns: SETTING_NAME, SETTINGS_STORAGE_PREFIX, readSetting, writeSetting, onSetting,
// onSettingsChanged, shareSetting, settingsQuery, applyLinkSettings.
// Uses: nothing of the other rooms (a room above link, bar and the supports).

var SETTING_NAME = /^[a-z]{1,16}$/;
var SETTING_VALUE = /^[a-z0-9-]{1,32}$/;
var SETTINGS_STORAGE_PREFIX = "kansu.";
var settingsRemembered = {}; // what the storage holds, or would hold where there is none
var settingsFromLink = {};   // what the opening link carried, in force for this page only
var settingsListeners = {};  // name -> [listener(value)]
var settingsAnyListeners = [];
var settingsShared = [];     // the names a link carries, in the order they were shared
var settingsValues = {};     // name -> the values a shared setting takes

function settingsStorage() {
  try {
    return window.localStorage || null;
  } catch (e) {
    return null; // a page opened from a file, or storage switched off: remembered in memory
  }
}

function rememberedSetting(name) {
  if (Object.prototype.hasOwnProperty.call(settingsRemembered, name)) return settingsRemembered[name];
  var value = null;
  var storage = settingsStorage();
  if (storage) {
    try {
      value = storage.getItem(SETTINGS_STORAGE_PREFIX + name);
    } catch (e) {
      value = null;
    }
  }
  if (value !== null && !SETTING_VALUE.test(value)) value = null;
  settingsRemembered[name] = value;
  return value;
}

// The value in force: the opening link's, else the remembered one, else null (off).
function readSetting(name) {
  if (Object.prototype.hasOwnProperty.call(settingsFromLink, name)) return settingsFromLink[name];
  return rememberedSetting(name);
}

function settingChanged(name, before) {
  var value = readSetting(name);
  if (value === before) return;
  (settingsListeners[name] || []).forEach(function (listener) { listener(value); });
  settingsAnyListeners.forEach(function (listener) { listener(name, value); });
}

// The user's choice: in force and remembered (null: off, forgotten).
function writeSetting(name, value) {
  if (!SETTING_NAME.test(name)) throw new Error("setting name: " + name);
  if (value !== null && !SETTING_VALUE.test(value)) throw new Error("setting value: " + value);
  var before = readSetting(name);
  delete settingsFromLink[name];
  settingsRemembered[name] = value;
  var storage = settingsStorage();
  if (storage) {
    try {
      if (value === null) storage.removeItem(SETTINGS_STORAGE_PREFIX + name);
      else storage.setItem(SETTINGS_STORAGE_PREFIX + name, value);
    } catch (e) {
      // Storage full or refused: the choice holds for this page.
    }
  }
  settingChanged(name, before);
}

function onSetting(name, listener) {
  (settingsListeners[name] || (settingsListeners[name] = [])).push(listener);
}

function onSettingsChanged(listener) {
  settingsAnyListeners.push(listener);
}

// A support whose choice a teacher's link carries, with the values it takes (besides off).
function shareSetting(name, values) {
  if (!SETTING_NAME.test(name)) throw new Error("setting name: " + name);
  if (settingsShared.indexOf(name) < 0) settingsShared.push(name);
  settingsValues[name] = values.slice();
}

// The link's part for the shared settings in force ("" when all are off).
function settingsQuery() {
  var pairs = [];
  settingsShared.forEach(function (name) {
    var value = readSetting(name);
    if (value !== null) pairs.push(name + "=" + value);
  });
  return pairs.length ? "?" + pairs.join("&") : "";
}

// The settings a link's query carries ("a=b&c=d", without "?"), put in force for this page;
// false when the query is not of that form (nothing is then applied). A key or a value this
// version does not know is skipped.
function applyLinkSettings(query) {
  if (query.length > 200) return false;
  var pairs = query.split("&");
  var found = {};
  for (var i = 0; i < pairs.length; ++i) {
    var pair = /^([a-z]{1,16})=([a-z0-9-]{1,32})$/.exec(pairs[i]);
    if (!pair) return false;
    found[pair[1]] = pair[2];
  }
  Object.keys(found).forEach(function (name) {
    var values = settingsValues[name];
    if (!values || values.indexOf(found[name]) < 0) return;
    var before = readSetting(name);
    settingsFromLink[name] = found[name];
    settingChanged(name, before);
  });
  return true;
}

// The form: its sizes, its menu tree, the page's elements and the state the rooms share.
// Owns: SURFACE_WIDTH/HEIGHT, FORM_WIDTH/HEIGHT, MENU, the elements (formElement, menuBar,
// popupLayer, grab, image1, context, statusElement, failureDialog, radios), wasm (the started
// module, null until then), redrawPending, hasPicture, pictureData, pictureAddress.
// Uses nothing of the other rooms.

var SURFACE_WIDTH = 730;
var SURFACE_HEIGHT = 600;
var FORM_WIDTH = 746;
var FORM_HEIGHT = 652; // the 20-pixel menu bar and the 746 x 632 client area

// The menu tree; the command numbers are kansu_menu's.
var MENU = [
  { id: "N1", caption: "　２次関数の最大・最小(&P)　", items: [
    { id: "N11", caption: "範囲固定・グラフ移動(&1)", items: [
      { id: "D1", caption: "下に凸(&D)", command: 0 },
      { id: "U1", caption: "上に凸(&U)", command: 1 } ] },
    { id: "N21", caption: "グラフ固定・範囲の幅が変化(&2)", items: [
      { id: "D2", caption: "下に凸(&D)", command: 2 },
      { id: "U2", caption: "上に凸(&U)", command: 3 } ] },
    { id: "N31", caption: "グラフ固定・範囲の位置が移動(&3)", items: [
      { id: "D3", caption: "下に凸(&D)", command: 4 },
      { id: "U3", caption: "上に凸(&U)", command: 5 } ] } ] },
  { id: "S1", caption: "　三角関数のグラフ(&S)", items: [
    { id: "S2", caption: "正弦（ＳＩＮ）(&S)", command: 6 },
    { id: "C1", caption: "余弦（ＣＯＳ）(&C)", command: 7 },
    { id: "T1", caption: "正接（ＴＡＮ）(&T)", command: 8 } ] },
];

var formElement = document.getElementById("form1");
var menuBar = document.getElementById("MainMenu1");
var popupLayer = document.getElementById("popups");
var grab = document.getElementById("grab");
var image1 = document.getElementById("image1");
var context = image1.getContext("2d");
var statusElement = document.getElementById("status");
var failureDialog = document.getElementById("failure");
var radios = [
  document.getElementById("RadioButton1"),
  document.getElementById("RadioButton2"),
  document.getElementById("RadioButton3"),
];

var wasm = null; // the started module
var redrawPending = false;
var hasPicture = false;
var pictureData = null; // the picture's ImageData and its address in the module's memory
var pictureAddress = 0;

// What the pages that show messages add to Pages.js. A message is an XML element that the engine hands out, and its
// own page goes into the frame "message".

var currentMessage = null;

// The engine asks these when a link is followed: to count the click, and to open the details.
function GetCurrentMsgID() {
    return currentMessage ? currentMessage.getAttribute("id") : "";
}

function GetCurrentMsgDetailURL() {
    return currentMessage ? fileOf(currentMessage, "detail") : "";
}

function idsIn(text) {
    return text ? text.split(/[,;]/) : [];
}

// The messages that have these ids, in this order.
function findMessages(ids) {
    var messages = [];
    for (var i = 0; i < ids.length; i++) {
        var found = ids[i] ? window.external.GetMessage(ids[i]) : null;
        if (found && found.length > 0)
            messages.push(found.item(0));
    }
    return messages;
}

// Those whose attribute has the value; all of them for an empty value.
function messagesWith(messages, attribute, value) {
    var kept = [];
    for (var i = 0; i < messages.length; i++) {
        if (!value || messages[i].getAttribute(attribute) === value)
            kept.push(messages[i]);
    }
    return kept;
}

function titleOf(message) {
    return message.getAttribute("title") || "Untitled";
}

// The cached file of the message's "body" or "detail"; empty when it has none.
function fileOf(message, type) {
    var path = message.selectSingleNode("contents/content[@type='" + type + "']/@localpath");
    return path ? window.external.QualifyRelativePath(path.text) : "";
}

// A frame that has shown a web page, as a message's link may lead it to, goes to no file again. So each message gets a
// new frame, made like the one that it replaces.
function showMessage(message, preferredType) {
    currentMessage = message;
    var old = element("message");
    var frame = document.createElement("iframe");
    var copied = ["id", "class", "frameborder", "onload"];
    for (var i = 0; i < copied.length; i++) {
        var value = old.getAttribute(copied[i]);
        if (value)
            frame.setAttribute(copied[i], value);
    }
    frame.style.display = old.style.display;
    frame.src = fileOf(message, preferredType) || fileOf(message, "body") || "about:blank";
    old.parentNode.replaceChild(frame, old);
}

// Fills the element "list" with a row for each message, and opens the one of this id, or else the first.
function listMessages(messages, firstId, open) {
    var selected = null;

    function addRow(message) {
        var row = document.createElement("a");
        row.id = "row-" + message.getAttribute("id");
        row.innerText = titleOf(message);
        row.onclick = function () {
            if (selected)
                selected.className = "";
            selected = row;
            row.className = "selected";
            open(message);
        };
        element("list").appendChild(row);
    }

    for (var i = 0; i < messages.length; i++)
        addRow(messages[i]);
    setVisible("empty", messages.length === 0);
    setVisible("message", messages.length > 0);
    if (messages.length > 0)
        (element("row-" + firstId) || element("list").firstChild).click();
}

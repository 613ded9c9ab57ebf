// What the pages of dialogs add to Pages.js.

// Enter presses the button of this id, unless the user has moved to another button or to a link.
function setDefaultButton(id) {
    document.onkeydown = function () {
        var ENTER = 13;
        var focused = window.event.srcElement ? window.event.srcElement.tagName : "";
        if (window.event.keyCode === ENTER && !/^(a|button)$/i.test(focused) && element(id))
            element(id).click();
    };
}

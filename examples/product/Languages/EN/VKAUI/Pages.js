// What all the example's pages share. It is third-edition script, which is what the Windows control runs.

function element(id) {
    return document.getElementById(id);
}

// Texts go into a page as texts, never as markup: most of them come from a server.
function setText(id, text) {
    element(id).innerText = text;
}

function setVisible(id, visible) {
    element(id).style.display = visible ? "" : "none";
}

// A parameter of the page's address; empty when it is missing. The engine does not escape what it puts there, so a
// value that cannot be decoded is taken as it stands.
function parameter(name) {
    var pairs = location.search.substring(1).split("&");
    for (var i = 0; i < pairs.length; i++) {
        if (pairs[i].indexOf(name + "=") !== 0)
            continue;
        var value = pairs[i].substring(name.length + 1);
        try {
            return decodeURIComponent(value);
        } catch (malformed) {
            return value;
        }
    }
    return "";
}

// The engine's command "CallScriptFunc" calls a function of the page by its name, whichever page gives it, and a web
// page may too. So no function of a page may evaluate its argument, write it into the page as markup, or use it as
// an address or a command. This helper does the last, and is kept as a member, which no command can call.
var vka = {
    // Gives the engine a command, which runs once the script has returned: vka.command("Next", {step: "ready"}).
    command: function (name, parameters) {
        var pairs = [];
        for (var key in parameters || {})
            pairs.push(key + "=" + encodeURIComponent(parameters[key]));
        location.href = "vkacmd://" + name + (pairs.length ? "?" + pairs.join("&") : "");
    }
};

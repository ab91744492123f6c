.pragma library

// X11 reports a shifted punctuation key by the character it types: on a US
// layout Ctrl+Shift+- arrives as Ctrl+Shift+_, which a shortcut for the
// registry's "Ctrl+Shift+-" never sees. Such a key text is bound a second
// time in the typed form, on the same shortcut, so one owner keeps the key.
var usShifted = {
    "`": "~", "1": "!", "2": "@", "3": "#", "4": "$", "5": "%", "6": "^", "7": "&", "8": "*",
    "9": "(", "0": ")", "-": "_", "=": "+", "[": "{", "]": "}", "\\": "|", ";": ":", "'": "\"",
    ",": "<", ".": ">", "/": "?"
}

function splitKey(text) {
    // The key is what follows the last "+" that separates it; "Ctrl++" names "+".
    if (text.length > 1 && text.charAt(text.length - 1) === "+" && text.charAt(text.length - 2) === "+")
        return { modifiers: text.substring(0, text.length - 1), key: "+" }
    const at = text.lastIndexOf("+")
    return at < 0 ? { modifiers: "", key: text } : { modifiers: text.substring(0, at + 1), key: text.substring(at + 1) }
}

function sequencesFor(text) {
    const value = String(text || "")
    if (value.length === 0)
        return []
    if (value.indexOf(", ") >= 0)
        return [value]
    const parts = splitKey(value)
    if (parts.modifiers.indexOf("Shift+") < 0 || !usShifted.hasOwnProperty(parts.key))
        return [value]
    // One typed form only: two sequences of one shortcut matching the same
    // press make it ambiguous, and it would not fire at all.
    return [value, parts.modifiers + usShifted[parts.key]]
}

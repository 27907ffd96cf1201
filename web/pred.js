// Run by the program's JavaScript before anything else of it: the history's
// folder comes from the browser's persistent storage (IndexedDB) and is the
// working directory, as the desktop game's is the folder it starts in.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function() {
    var slozka = '/dvojkar';
    FS.mkdir(slozka);
    FS.mount(IDBFS, {}, slozka);
    FS.chdir(slozka);
    // The program starts once the stored files are in (or the storage has
    // refused: then the folder starts empty, and saving a game says so).
    addRunDependency('dvojkar-historie');
    var hotovo = function(chyba) {
        Module['dvojkarUloziste'] = chyba ? String(chyba) : '';
        removeRunDependency('dvojkar-historie');
    };
    try {
        FS.syncfs(true, hotovo);
    } catch (chyba) {
        hotovo(chyba);
    }
});
// The page's download link reads the history file through this.
Module['dvojkarHistorie'] = function() {
    try {
        return FS.readFile('/dvojkar/Dvojkar.historie.txt');
    } catch (chyba) {
        return null;
    }
};
window.dvojkarModul = Module;

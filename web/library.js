// The calls the game makes into its page (linked with --js-library); the page's side of them is
// Module.gyrolumePage, made by pre.js.
mergeInto(LibraryManager.library, {
  gyrolume_page_ended: function (status) {
    Module.gyrolumePage.ended(status);
  },
  gyrolume_page_save_storage: function () {
    Module.gyrolumePage.saveStorage();
  },
});
